// File: setup/kit/pff_commands.cpp
#include "setup/kit/pff_commands.h"

#include <exception>

#include "platform/base/datetime.h"
#include "platform/winenv/files.h"
#include "platform/winenv/win_error.h"
#include "setup/kit/kit.h"
#include "setup/pff_file.h"

namespace setup::kit {

namespace {

constexpr const char* kPackUsage = "usage: setupkit pack ARCHIVE FILE...";
constexpr const char* kListUsage = "usage: setupkit list ARCHIVE";
constexpr const char* kExtractUsage = "usage: setupkit extract ARCHIVE FOLDER [NAME...]";

}  // namespace

// Every file's name is checked before the archive is touched, so one bad name writes nothing. The
// name is taken after the last backslash; with none, npos + 1 wraps to 0 and the whole argument is
// checked. An exception thrown by Save becomes exit code 1 with its message.
int PackCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() < 2) {
    err << kPackUsage << "\n";
    return 2;
  }
  for (auto file = args.begin() + 1; file != args.end(); ++file) {
    const std::string why = KitNameProblem(file->substr(file->find_last_of('\\') + 1));
    if (!why.empty()) {
      err << "setupkit pack: " << why << "\n";
      return 2;
    }
  }
  try {
    TPFFFileList list;
    list.Save(args[0], std::vector<std::string>(args.begin() + 1, args.end()));
    out << "packed " << list.Count() << " file(s) into " << args[0] << "\n";
    return 0;
  } catch (const std::exception& e) {
    err << "setupkit pack: " << e.what() << "\n";
    return 1;
  }
}

// Exactly one argument is accepted. Each entry is printed as tab-separated name, size, offset and
// date-time, the date in "yyyy-mm-dd hh:nn:ss" form.
int ListCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << kListUsage << "\n";
    return 2;
  }
  try {
    TPFFFileList list;
    list.Load(args[0]);
    for (int i = 0; i < list.Count(); ++i) {
      const TPFFFile& f = *list.PackedFile(i);
      out << f.FileName() << "\t" << f.Size() << "\t" << f.Offset() << "\t"
          << platform::base::FormatDateTime("yyyy-mm-dd hh:nn:ss", f.DateTime()) << "\n";
    }
    return 0;
  } catch (const std::exception& e) {
    err << "setupkit list: " << e.what() << "\n";
    return 1;
  }
}

// With only the archive and the folder, every entry is chosen. Otherwise each name goes through
// FindFile, and the first one missing ends the command with 1 before the folder is made.
int ExtractCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() < 2) {
    err << kExtractUsage << "\n";
    return 2;
  }
  try {
    TPFFFileList list;
    list.Load(args[0]);
    std::vector<const TPFFFile*> chosen;
    if (args.size() == 2) {
      for (int i = 0; i < list.Count(); ++i) chosen.push_back(list.PackedFile(i));
    } else {
      for (size_t i = 2; i < args.size(); ++i) {
        const TPFFFile* f = list.FindFile(args[i]);
        if (f == nullptr) {
          err << "setupkit extract: not in the archive: " << args[i] << "\n";
          return 1;
        }
        chosen.push_back(f);
      }
    }
    const uint32_t rc = platform::winenv::ForceFolders(args[1]);
    if (rc != 0) {
      err << "setupkit extract: cannot make " << args[1] << ": "
          << platform::winenv::Win32ErrorText(rc) << "\n";
      return 1;
    }
    // Entries are written in the order chosen, so a name given twice is written twice. Each name
    // is printed after its SaveFile, so an exception partway leaves the earlier entries written
    // and listed.
    for (const TPFFFile* f : chosen) {
      f->SaveFile(args[1]);
      out << f->FileName() << "\n";
    }
    return 0;
  } catch (const std::exception& e) {
    err << "setupkit extract: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace setup::kit
