// The baseline of `vyrutil crc --file`: reads a whole file in 256 KiB
// blocks and prints ISA-L's CRC-32 of it (the register without final
// inversion, as vyrutil prints it). `isal_crc_baseline FILE`.
#include <fcntl.h>
#include <isa-l/crc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  std::vector<unsigned char> block(std::size_t{256} << 10);
  std::uint32_t crc = 0;
  for (;;) {
    const ssize_t got = read(fd, block.data(), block.size());
    if (got < 0) return 1;
    if (got == 0) break;
    crc = crc32_gzip_refl(crc, block.data(), static_cast<std::uint64_t>(got));
  }
  close(fd);
  std::printf("%08X\n", ~crc);
  return 0;
}
