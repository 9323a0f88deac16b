#pragma once
// A BBS directory, a work directory and a CD-ROM list directory in a fresh
// scratch directory, with the package files a test writes into it, and the
// areas BBSInfo reads back from them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bbsimport/bbs_codes.hpp"
#include "bbsimport/bbs_info.hpp"
#include "bbsimport/package_fixture.hpp"
#include "support/scratch_directory.hpp"

namespace vyr::bbsimport::testing {

class BbsDirectoryTest : public ::testing::Test {
 protected:
  BbsDirectoryTest() {
    std::filesystem::create_directory(scratch_.At("BBS"));
    std::filesystem::create_directory(scratch_.At("WORK"));
    bbsDirectory_ = ProductPath(scratch_.At("BBS")) + "\\";
    workDirectory_ = ProductPath(scratch_.At("WORK")) + "\\";
  }

  BbsSettings Settings(BbsType type) const {
    return BbsSettings{Code(type), bbsDirectory_, workDirectory_, "C:\\CDLISTS\\"};
  }
  // Writes a file of the BBS directory.
  void WriteBbsFile(const std::string& name, const std::string& bytes) const {
    vyr::testing::WriteBytes(scratch_.At("BBS/" + name), bytes);
  }
  std::string HostPath(const std::string& relative) const { return scratch_.At(relative); }

  // Every file area the package gives, each read into a copy of `working`.
  std::vector<config::FileAreaRecord> ReadFileAreas(BbsType type,
                                                    const config::FileAreaRecord& working = {}) {
    std::vector<config::FileAreaRecord> areas;
    BBSInfo info;
    if (!info.OpenFileAreas(Settings(type))) {
      ADD_FAILURE() << info.ErrorText();
      return areas;
    }
    for (config::FileAreaRecord area = working; info.ReadFileArea(area); area = working) {
      areas.push_back(area);
      if (areas.size() > 1000) break;  // a reader that never ends
    }
    info.CloseFileAreas();
    return areas;
  }
  std::vector<config::MsgAreaRecord> ReadMsgAreas(BbsType type) {
    std::vector<config::MsgAreaRecord> areas;
    BBSInfo info;
    if (!info.OpenMsgAreas(Settings(type))) {
      ADD_FAILURE() << info.ErrorText();
      return areas;
    }
    for (config::MsgAreaRecord area{}; info.ReadMsgArea(area); area = {}) {
      areas.push_back(area);
      if (areas.size() > 1000) break;
    }
    info.CloseMsgAreas();
    return areas;
  }

  vyr::testing::ScratchDirectory scratch_{"bbsimport"};
  std::string bbsDirectory_;   // "C:\...\BBS\"
  std::string workDirectory_;  // "C:\...\WORK\"
};

}  // namespace vyr::bbsimport::testing
