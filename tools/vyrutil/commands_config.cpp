// vyrutil: the commands over the configuration store. They work on the
// configuration directory the library finds ("VYR", else the current
// directory) and go through the library's own operations; only `show`
// reads the record files itself, so that looking changes nothing.

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "commands.hpp"
#include "config/configuration.hpp"
#include "configuration_session.hpp"
#include "console/code_page_437.hpp"
#include "console/console_services.hpp"
#include "console/headless_backend.hpp"
#include "platform/file.hpp"
#include "platform/filesystem.hpp"
#include "platform/little_endian.hpp"

namespace vyr::vyrutil {
namespace {

using config::ConfigFile;
using config::Configuration;
using Json = nlohmann::ordered_json;

// ---------------------------------------------------------------------------
// Texts: code page 437 in the files, UTF-8 on the command line.

// UTF-8 to code page 437; nothing when a character has no place in it.
std::optional<std::string> EncodeText(const std::string& text) {
  static const std::map<char32_t, unsigned char> reverse = [] {
    std::map<char32_t, unsigned char> table;
    for (int c = 255; c >= 1; --c) {
      table[console::Cp437ToUnicode(static_cast<std::uint8_t>(c))] = static_cast<unsigned char>(c);
    }
    for (int c = 0x20; c < 0x7F; ++c)
      table[static_cast<char32_t>(c)] = static_cast<unsigned char>(c);
    return table;
  }();
  std::string bytes;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80         ? 1
                       : (lead >> 5) == 6  ? 2
                       : (lead >> 4) == 14 ? 3
                       : (lead >> 3) == 30 ? 4
                                           : 0;
    if (length == 0 || i + length > text.size()) return std::nullopt;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = (code << 6) | (next & 0x3F);
    }
    const auto found = reverse.find(code);
    if (found == reverse.end() || code < 0x20) return std::nullopt;
    bytes += static_cast<char>(found->second);
    i += length;
  }
  return bytes;
}

// ---------------------------------------------------------------------------
// Records as JSON, fields named as in the code.

template <std::size_t N>
Json Value(const platform::Text<N>& text) {
  return PrintableText(text.Get());
}
template <typename T>
Json Value(const platform::LittleEndian<T>& number) {
  return number.Get();
}
inline Json Value(const platform::U8& character) {  // the one-character fields
  return character.Get() == 0 ? std::string()
                              : PrintableText(std::string(1, static_cast<char>(character.Get())));
}
inline Json Value(const platform::F64& number) {
  return number.Get();
}

#define VYR_FIELD(json, record, name) json[#name] = Value((record).name)

Json ToJson(const config::ConfigHeader& h) {
  Json j;
  VYR_FIELD(j, h, version);
  VYR_FIELD(j, h, fileAreaTime);
  VYR_FIELD(j, h, fileAreaDate);
  VYR_FIELD(j, h, msgAreaTime);
  VYR_FIELD(j, h, msgAreaDate);
  return j;
}

Json ToJson(const config::ArchiverPrograms& p) {
  Json j;
  VYR_FIELD(j, p, compressor);
  VYR_FIELD(j, p, decompressor);
  VYR_FIELD(j, p, compressParameters);
  VYR_FIELD(j, p, decompressParameters);
  return j;
}

Json ToJson(const config::ScannerPrograms& p) {
  Json j;
  VYR_FIELD(j, p, program);
  VYR_FIELD(j, p, parameters);
  VYR_FIELD(j, p, directory);
  VYR_FIELD(j, p, errorLevel);
  return j;
}

Json ToJson(const config::ConfigRecord& r) {
  Json j;
  VYR_FIELD(j, r, sysopName);
  VYR_FIELD(j, r, sysopAlias);
  VYR_FIELD(j, r, bbsName);
  j["archivers"] = Json::array();
  for (const auto& slot : r.archivers) {
    j["archivers"].push_back(Json{{"dos", ToJson(slot.dos)}, {"os2", ToJson(slot.os2)}});
  }
  j["scanners"] = Json::array();
  for (const auto& slot : r.scanners) {
    j["scanners"].push_back(Json{{"dos", ToJson(slot.dos)}, {"os2", ToJson(slot.os2)}});
  }
  VYR_FIELD(j, r, configDirectory);
  VYR_FIELD(j, r, bbsDirectory);
  VYR_FIELD(j, r, fileDatabaseDirectory);
  VYR_FIELD(j, r, workDirectory);
  VYR_FIELD(j, r, cdromListDirectory);
  VYR_FIELD(j, r, userFileDirectory);
  VYR_FIELD(j, r, messageBaseDirectory);
  VYR_FIELD(j, r, dosEditor);
  VYR_FIELD(j, r, os2Editor);
  VYR_FIELD(j, r, logFileName);
  VYR_FIELD(j, r, requestListFile);
  VYR_FIELD(j, r, aliasSystem);
  VYR_FIELD(j, r, bbsType);
  VYR_FIELD(j, r, mailer);
  VYR_FIELD(j, r, dateFormat);
  VYR_FIELD(j, r, counterWidth);
  VYR_FIELD(j, r, postLog);
  VYR_FIELD(j, r, postErrors);
  VYR_FIELD(j, r, descriptionLinesLimit);
  VYR_FIELD(j, r, descriptionWidthLimit);
  VYR_FIELD(j, r, shortenNames);
  VYR_FIELD(j, r, swapping);
  VYR_FIELD(j, r, missingDescription);
  VYR_FIELD(j, r, extendedDescriptionChars);
  VYR_FIELD(j, r, leftBracket);
  VYR_FIELD(j, r, rightBracket);
  VYR_FIELD(j, r, extendedDescriptionColumn);
  VYR_FIELD(j, r, multiLineDescriptions);
  VYR_FIELD(j, r, singleLineLimit);
  VYR_FIELD(j, r, deleteBadArchives);
  VYR_FIELD(j, r, replaceUploader);
  VYR_FIELD(j, r, skipNestedArchives);
  VYR_FIELD(j, r, sysopMessageArea);
  VYR_FIELD(j, r, textFileSwitching);
  VYR_FIELD(j, r, cleanUserLocations);
  VYR_FIELD(j, r, semicolonAsExtended);
  VYR_FIELD(j, r, logLevel);
  VYR_FIELD(j, r, outdatedAction);
  VYR_FIELD(j, r, passwordCheck);
  VYR_FIELD(j, r, createFileLists);
  VYR_FIELD(j, r, dateSeparator);
  return j;
}

Json ToJson(const config::ListRecord& r) {
  Json j;
  VYR_FIELD(j, r, listingType);
  VYR_FIELD(j, r, textListPath);
  VYR_FIELD(j, r, compressedListPath);
  VYR_FIELD(j, r, headerFile);
  VYR_FIELD(j, r, footerFile);
  VYR_FIELD(j, r, areaHeaderFile);
  VYR_FIELD(j, r, areaFooterFile);
  VYR_FIELD(j, r, createCompressed);
  VYR_FIELD(j, r, compressionFormat);
  VYR_FIELD(j, r, deleteTextAfterCompress);
  VYR_FIELD(j, r, maximumAge);
  VYR_FIELD(j, r, enabled);
  VYR_FIELD(j, r, deleted);
  VYR_FIELD(j, r, ageDate);
  VYR_FIELD(j, r, includeComments);
  VYR_FIELD(j, r, fileCount);
  VYR_FIELD(j, r, totalBytes);
  VYR_FIELD(j, r, totalDownloads);
  VYR_FIELD(j, r, entryFormat);
  return j;
}

Json ToJson(const config::DatedArchiveRecord& r) {
  Json j;
  VYR_FIELD(j, r, sourceFiles);
  VYR_FIELD(j, r, targetDirectory);
  VYR_FIELD(j, r, namePrefix);
  VYR_FIELD(j, r, compressionFormat);
  VYR_FIELD(j, r, dateFormat);
  VYR_FIELD(j, r, deleteSource);
  VYR_FIELD(j, r, addToMonthly);
  VYR_FIELD(j, r, deleteDailyAfterMonthly);
  VYR_FIELD(j, r, enabled);
  VYR_FIELD(j, r, deleted);
  VYR_FIELD(j, r, kind);
  VYR_FIELD(j, r, dayToRun);
  VYR_FIELD(j, r, sizeLimit);
  return j;
}

Json ToJson(const config::EnforceRecord& r) {
  Json j;
  VYR_FIELD(j, r, fromSecurity);
  VYR_FIELD(j, r, toSecurity);
  VYR_FIELD(j, r, number);
  VYR_FIELD(j, r, userMessageFile);
  VYR_FIELD(j, r, kind);
  VYR_FIELD(j, r, secondTerm);
  VYR_FIELD(j, r, comparison);
  VYR_FIELD(j, r, subscriptionDays);
  VYR_FIELD(j, r, userMessageArea);
  VYR_FIELD(j, r, sysopMessageArea);
  VYR_FIELD(j, r, sysopMessageFile);
  VYR_FIELD(j, r, enabled);
  VYR_FIELD(j, r, deleted);
  return j;
}

Json ToJson(const config::LogFileRecord& r) {
  Json j;
  VYR_FIELD(j, r, path);
  VYR_FIELD(j, r, format);
  VYR_FIELD(j, r, enabled);
  VYR_FIELD(j, r, deleted);
  VYR_FIELD(j, r, lastLineCrc);
  VYR_FIELD(j, r, lastLength);
  return j;
}

Json ToJson(const config::FileAreaRecord& r) {
  Json j;
  VYR_FIELD(j, r, name);
  VYR_FIELD(j, r, tagCrc);
  VYR_FIELD(j, r, tag);
  VYR_FIELD(j, r, security);
  VYR_FIELD(j, r, storageType);
  VYR_FIELD(j, r, oldAgeDays);
  VYR_FIELD(j, r, moveOldToArea);
  VYR_FIELD(j, r, rearchiveFormat);
  VYR_FIELD(j, r, sortMethod);
  VYR_FIELD(j, r, cdromListFormat);
  VYR_FIELD(j, r, flags);
  VYR_FIELD(j, r, rearchiveAlways);
  VYR_FIELD(j, r, honourSecured);
  VYR_FIELD(j, r, deleted);
  VYR_FIELD(j, r, bbsAreaNumber);
  VYR_FIELD(j, r, sortTitles);
  VYR_FIELD(j, r, addListHeaders);
  VYR_FIELD(j, r, adoptMissing);
  VYR_FIELD(j, r, removeMissing);
  VYR_FIELD(j, r, maintainOld);
  VYR_FIELD(j, r, backupLists);
  VYR_FIELD(j, r, packDatabase);
  VYR_FIELD(j, r, rearchive);
  VYR_FIELD(j, r, addComments);
  VYR_FIELD(j, r, scanViruses);
  VYR_FIELD(j, r, importDescriptions);
  VYR_FIELD(j, r, exportDescriptions);
  VYR_FIELD(j, r, importFilesBbs);
  VYR_FIELD(j, r, exportFilesBbs);
  VYR_FIELD(j, r, countBbsDownloads);
  VYR_FIELD(j, r, countMailerDownloads);
  VYR_FIELD(j, r, importGifInfo);
  VYR_FIELD(j, r, filterGraphics);
  VYR_FIELD(j, r, moveUndescribed);
  VYR_FIELD(j, r, undescribedArea);
  VYR_FIELD(j, r, compressTextFiles);
  VYR_FIELD(j, r, textCompressionFormat);
  VYR_FIELD(j, r, ageFromUploadDate);
  VYR_FIELD(j, r, downloadDirectory);
  VYR_FIELD(j, r, fileListPath);
  return j;
}

Json ToJson(const config::BulletinRecord& r) {
  Json j;
  VYR_FIELD(j, r, kind);
  VYR_FIELD(j, r, maximumEntries);
  VYR_FIELD(j, r, fileName);
  VYR_FIELD(j, r, options);
  VYR_FIELD(j, r, enabled);
  VYR_FIELD(j, r, deleted);
  VYR_FIELD(j, r, dataFile);
  VYR_FIELD(j, r, templateFile);
  return j;
}

Json ToJson(const config::UserMessageRecord& r) {
  Json j;
  VYR_FIELD(j, r, kind);
  VYR_FIELD(j, r, minimumCredit);
  VYR_FIELD(j, r, postZeroCredit);
  VYR_FIELD(j, r, daysBeforeExpiry);
  VYR_FIELD(j, r, userMessageArea);
  VYR_FIELD(j, r, sysopMessageArea);
  VYR_FIELD(j, r, userMessageFile);
  VYR_FIELD(j, r, sysopMessageFile);
  VYR_FIELD(j, r, deleted);
  VYR_FIELD(j, r, enabled);
  return j;
}

Json ToJson(const config::MsgAreaRecord& r) {
  Json j;
  VYR_FIELD(j, r, name);
  VYR_FIELD(j, r, security);
  VYR_FIELD(j, r, baseType);
  VYR_FIELD(j, r, board);
  VYR_FIELD(j, r, deleted);
  VYR_FIELD(j, r, path);
  return j;
}

Json ToJson(const config::MaintRecord& r) {
  Json j;
  VYR_FIELD(j, r, schedule);
  VYR_FIELD(j, r, interval);
  VYR_FIELD(j, r, dayOfWeek);
  VYR_FIELD(j, r, dayOfMonth);
  VYR_FIELD(j, r, lastRunDay);
  VYR_FIELD(j, r, controlFile);
  VYR_FIELD(j, r, enabled);
  VYR_FIELD(j, r, deleted);
  return j;
}

#undef VYR_FIELD

// The areas whose bit is on in a selection.
Json SelectedAreas(const config::AreaSelection& selection) {
  Json areas = Json::array();
  for (int area = 0; area < config::kSelectableAreas; ++area) {
    if ((selection.words[area / 16].Get() >> (area % 16)) & 1) areas.push_back(area);
  }
  return areas;
}

// Every whole record of a record file, read without the library's record
// operations (which would create a missing file). Record numbers as the
// library numbers them: from 1, file areas from 0 (the defaults record).
template <typename Record>
std::optional<Json> ReadRecords(const std::string& path, const config::RecordFileInfo& info) {
  Json records = Json::array();
  platform::Result<platform::File> file =
      platform::File::Open(path, "rb", platform::Share::DenyWrite);
  if (!file) {
    if (!platform::Exists(path)) return records;  // no file: no records
    return std::nullopt;
  }
  int number = info.code == ConfigFile::FileAreasFile ? 0 : 1;
  for (;; ++number) {
    std::vector<std::uint8_t> bytes(info.RecordSize());
    const platform::Result<std::size_t> got = file->Read(bytes.data(), bytes.size());
    if (!got) return std::nullopt;
    if (*got != bytes.size()) break;
    Record record{};
    platform::DecodeRecord(std::span<const std::uint8_t>(bytes.data(), sizeof(Record)), record);
    Json entry;
    entry["number"] = number;
    entry["isDeleted"] = record.deleted.Get() != 0;
    entry["record"] = ToJson(record);
    if (info.hasSelection) {
      config::AreaSelection selection{};
      platform::DecodeRecord(
          std::span<const std::uint8_t>(bytes.data() + sizeof(Record), sizeof(selection)),
          selection);
      entry["selectedAreas"] = SelectedAreas(selection);
    }
    records.push_back(std::move(entry));
  }
  return records;
}

void PrintFlat(const Json& value, const std::string& prefix) {
  if (value.is_object()) {
    for (const auto& [key, item] : value.items())
      PrintFlat(item, prefix.empty() ? key : prefix + "." + key);
  } else if (value.is_array() && !value.empty() && value.front().is_object()) {
    for (std::size_t i = 0; i < value.size(); ++i)
      PrintFlat(value[i], prefix + "[" + std::to_string(i + 1) + "]");
  } else if (value.is_string()) {
    std::cout << prefix << ": " << value.get<std::string>() << "\n";
  } else {
    std::cout << prefix << ": " << value.dump() << "\n";
  }
}

void PrintRecords(const Json& records) {
  for (const Json& entry : records) {
    std::cout << "[" << entry["number"].get<int>() << "]"
              << (entry["isDeleted"].get<bool>() ? " (deleted)" : "") << "\n";
    for (const auto& [key, item] : entry["record"].items()) {
      std::cout << "  " << key << ": " << (item.is_string() ? item.get<std::string>() : item.dump())
                << "\n";
    }
    if (entry.contains("selectedAreas"))
      std::cout << "  selectedAreas: " << entry["selectedAreas"].dump() << "\n";
  }
}

// ---------------------------------------------------------------------------
// The configuration as the commands find it; the library's error lines
// go to standard error and make the command fail.
struct Session : ConfigurationSession {};

bool OpenAndLoad(Session& session) {
  return session.OpenAndLoad();
}

// ---------------------------------------------------------------------------
// set: the fields that can be changed from the command line.

struct Setter {
  std::string accepted;  // for the message of a refused value
  std::function<bool(config::ConfigRecord&, const std::string&)> apply;  // false: refused
};

std::optional<long> Number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::size_t used = 0;
  long value = 0;
  try {
    value = std::stol(text, &used);
  } catch (...) {
    return std::nullopt;
  }
  if (used != text.size()) return std::nullopt;
  return value;
}

template <std::size_t N>
Setter TextSetter(platform::Text<N> config::ConfigRecord::*field) {
  return {"a text of at most " + std::to_string(N - 1) + " code page 437 characters",
          [field](config::ConfigRecord& record, const std::string& value) {
            const std::optional<std::string> bytes = EncodeText(value);
            if (!bytes || bytes->size() > N - 1) return false;
            (record.*field).Set(*bytes);
            return true;
          }};
}

// A code field: its value by number or by one of its names.
Setter CodeSetter(platform::S16 config::ConfigRecord::*field,
                  std::vector<std::pair<int, std::string>> codes) {
  std::string accepted;
  for (const auto& [code, name] : codes) {
    accepted += (accepted.empty() ? "" : ", ") + std::to_string(code) +
                (name.empty() ? "" : " (" + name + ")");
  }
  return {accepted, [field, codes](config::ConfigRecord& record, const std::string& value) {
            const std::optional<long> number = Number(value);
            for (const auto& [code, name] : codes) {
              if ((number && *number == code) || (!name.empty() && value == name)) {
                (record.*field) = static_cast<std::int16_t>(code);
                return true;
              }
            }
            return false;
          }};
}

std::map<std::string, Setter> Setters() {
  using R = config::ConfigRecord;
  std::vector<std::pair<int, std::string>> bbsTypes;
  for (int type = 0; type <= 17; ++type) {
    if (const std::optional<std::string> name = config::BbsDisplayName(type))
      bbsTypes.emplace_back(type, *name);
  }
  return {
      {"sysopName", TextSetter(&R::sysopName)},
      {"sysopAlias", TextSetter(&R::sysopAlias)},
      {"bbsName", TextSetter(&R::bbsName)},
      {"bbsType", CodeSetter(&R::bbsType, bbsTypes)},
      {"bbsDirectory", TextSetter(&R::bbsDirectory)},
      {"workDirectory", TextSetter(&R::workDirectory)},
      {"cdromListDirectory", TextSetter(&R::cdromListDirectory)},
      {"fileDatabaseDirectory", TextSetter(&R::fileDatabaseDirectory)},
      {"userFileDirectory", TextSetter(&R::userFileDirectory)},
      {"messageBaseDirectory", TextSetter(&R::messageBaseDirectory)},
      {"dateFormat", CodeSetter(&R::dateFormat, {{0, "MM-DD-YY"},
                                                 {1, "MM-YY-DD"},
                                                 {2, "DD-MM-YY"},
                                                 {3, "DD-YY-MM"},
                                                 {4, "YY-MM-DD"},
                                                 {5, "YY-DD-MM"}})},
      {"dateSeparator",
       {"one printable ASCII character",
        [](R& record, const std::string& value) {
          if (value.size() != 1 || value[0] < 0x21 || value[0] > 0x7E) return false;
          record.dateSeparator = static_cast<std::uint8_t>(value[0]);
          return true;
        }}},
      {"logLevel", CodeSetter(&R::logLevel, {{-1, "minimal"}, {0, "normal"}, {1, "extensive"}})},
      {"logFileName", TextSetter(&R::logFileName)},
      {"outdatedAction", CodeSetter(&R::outdatedAction, {{0, "abort"}, {1, "old"}, {2, "new"}})},
  };
}

// ---------------------------------------------------------------------------

bool ExistingConfiguration() {
  return platform::Exists(MainFilePath());
}

int RunCreate(bool force) {
  // Held before anything is asked: a configuration in use is said at once.
  Session session;
  if (!session.Hold()) return 1;
  if (ExistingConfiguration() && !force) {
    if (!isatty(STDIN_FILENO)) {
      std::cerr << "vyrutil: '" << HostName(MainFilePath())
                << "' exists; a new configuration would discard it and every record file. "
                   "Use --force to do so without asking.\n";
      return 1;
    }
    std::cerr << "A new configuration discards '" << HostName(MainFilePath())
              << "' and every other configuration file.\nGo on? [y/N] ";
    std::string answer;
    std::getline(std::cin, answer);
    if (answer != "y" && answer != "Y") {
      std::cerr << "vyrutil: nothing was changed\n";
      return 1;
    }
  }
  if (!session.configuration.CreateConfiguration()) {
    // The library's line says what failed and whether anything changed.
    std::cerr << "vyrutil: could not create a configuration in '"
              << (Configuration::ConfigDirectory().empty()
                      ? std::string(".")
                      : HostName(Configuration::ConfigDirectory()))
              << "' (the directory must exist, be writable and fit 33 characters)\n";
    return 1;
  }
  if (!session.configuration.CloseConfigFile(ConfigFile::MainFile)) return 1;
  std::cout << "Created " << HostName(session.configuration.filePath) << "\n";
  return 0;
}

int RunShow(const std::string& section, bool json) {
  Session session;
  if (!OpenAndLoad(session)) return 1;
  const Configuration& configuration = session.configuration;
  Json result;
  if (section == "main") {
    result = ToJson(configuration.mainRecord);
  } else if (section == "header") {
    result = ToJson(configuration.header);
  } else {
    static const std::map<std::string, ConfigFile> codes = {
        {"lists", ConfigFile::ListsFile},
        {"archives", ConfigFile::DatedArchivesFile},
        {"enforce", ConfigFile::EnforceFile},
        {"logs", ConfigFile::LogsFile},
        {"fileareas", ConfigFile::FileAreasFile},
        {"bulletins", ConfigFile::BulletinsFile},
        {"usermsgs", ConfigFile::UserMessagesFile},
        {"msgareas", ConfigFile::MsgAreasFile},
        {"maint", ConfigFile::MaintFile}};
    const config::RecordFileInfo& info = *config::FindRecordFile(codes.at(section));
    const std::string path = Configuration::ConfigDirectory() + std::string(info.fileName);
    const std::optional<Json> records = config::WithRecordType(
        info.code, std::optional<Json>{},
        [&](auto type) { return ReadRecords<typename decltype(type)::type>(path, info); });
    if (!records) {
      std::cerr << "vyrutil: cannot read '" << HostName(path) << "'\n";
      return 1;
    }
    if (json) {
      std::cout << records->dump(2) << "\n";
    } else {
      PrintRecords(*records);
    }
    return 0;
  }
  if (json) {
    std::cout << result.dump(2) << "\n";
  } else {
    PrintFlat(result, "");
  }
  return 0;
}

int RunSet(const std::string& field, const std::vector<std::string>& words) {
  const std::map<std::string, Setter> setters = Setters();
  const auto setter = setters.find(field);
  if (setter == setters.end()) {
    std::string names;
    for (const auto& [name, unused] : setters) names += (names.empty() ? "" : ", ") + name;
    std::cerr << "vyrutil: '" << field << "' is not a field that can be set; the fields: " << names
              << "\n";
    return 2;
  }
  std::string value;
  for (const std::string& word : words) value += (value.empty() ? "" : " ") + word;
  // Tried on a copy first, so that a refused value writes nothing at all.
  config::ConfigRecord trial{};
  if (!setter->second.apply(trial, value)) {
    std::cerr << "vyrutil: '" << value << "' is not a value of " << field
              << "; accepted: " << setter->second.accepted << "\n";
    return 2;
  }
  Session session;
  if (!session.Hold() || !OpenAndLoad(session)) return 1;
  setter->second.apply(session.configuration.mainRecord, value);
  // Saved whole or not at all: the exit code says which.
  if (!session.configuration.SaveConfiguration()) {
    std::cerr << "vyrutil: could not write '" << HostName(session.configuration.filePath)
              << "'; nothing was changed\n";
    return 1;
  }
  return session.configuration.CloseConfigFile(ConfigFile::MainFile) ? 0 : 1;
}

int RunPack() {
  Session session;
  // Held from before the main file is read until the last file is packed.
  if (!session.Hold()) return 1;
  if (!OpenAndLoad(session)) return 1;  // packing an older layout would cut its records apart
  session.configuration.CloseConfigFile(ConfigFile::MainFile);
  const bool packed = session.configuration.PackRecordFiles(true);
  return packed && !session.failed ? 0 : 1;
}

int RunUpgrade() {
  const std::string path = HostName(MainFilePath());
  if (!ExistingConfiguration()) {
    std::cerr << "vyrutil: no configuration to upgrade: '" << path << "' does not exist\n";
    return 1;
  }
  if (ProbeMainFile(MainFilePath()).length == 0) {
    std::cerr << "vyrutil: no configuration to upgrade: '" << path << "' is empty\n";
    return 1;
  }
  Session session;
  // Holding it finishes an upgrade that was interrupted.
  if (!session.Hold()) return 1;
  if (!session.configuration.OpenConfigFile(ConfigFile::MainFile)) {
    std::cerr << "vyrutil: cannot open '" << path << "' for reading and writing\n";
    return 1;
  }
  session.configuration.UpgradeConfiguration();
  CopyConsoleToStandardError(session.console);
  return ProbeMainFile(MainFilePath()).version == config::kConfigVersion ? 0 : 1;
}

}  // namespace

void AddConfigCommands(CLI::App& app, CommandContext& context) {
  auto* create =
      app.add_subcommand("create", "Start a new, default configuration (discards the old one)");
  auto* force =
      create->add_flag("--force")->description("Discard an existing configuration without asking");
  create->callback([&context, force] { context.exitCode = RunCreate(force->count() > 0); });

  auto* show = app.add_subcommand("show", "Show the main record, the header or a record file");
  auto* section =
      show->add_option("section", "What to show (default: main)")
          ->default_val("main")
          ->check(CLI::IsMember({"main", "header", "lists", "archives", "enforce", "logs",
                                 "fileareas", "bulletins", "usermsgs", "msgareas", "maint"}));
  auto* json = show->add_flag("--json")->description("Print JSON for scripts");
  show->callback([&context, section, json] {
    context.exitCode = RunShow(section->as<std::string>(), json->count() > 0);
  });

  auto* set = app.add_subcommand(
      "set", "Set a field of the main record; exit 2 when field or value is refused");
  auto* field = set->add_option("field", "Field name as 'show main' prints it")->required();
  // The words live as long as the callback that reads them.
  auto words = std::make_shared<std::vector<std::string>>();
  set->add_option("value", *words, "The new value (several words are joined by blanks)")
      ->required();
  set->callback(
      [&context, field, words] { context.exitCode = RunSet(field->as<std::string>(), *words); });

  auto* pack = app.add_subcommand("pack", "Drop the deleted records from every record file");
  pack->callback([&context] { context.exitCode = RunPack(); });

  auto* upgrade =
      app.add_subcommand("upgrade", "Bring a version 8 or 9 configuration to the current layout");
  upgrade->callback([&context] { context.exitCode = RunUpgrade(); });
}

}  // namespace vyr::vyrutil
