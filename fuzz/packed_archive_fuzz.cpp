// Packed archive (.pff) reader: any file loads or is refused with the system's exception; an
// archive taken as sound names only plain file names whose bytes lie inside the file, and
// extracting each writes only into the folder it is given. An empty input stands for a sound
// archive of three entries (so the replay always walks the extraction too).
#include <exception>
#include <string>
#include <vector>

#include "fuzz/fuzz_machine.h"
#include "fuzz/fuzz_target.h"
#include "platform/base/errors.h"
#include "platform/winenv/files.h"
#include "setup/pff_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::UseFuzzMachine();
  const std::string bytes =
      size == 0 ? setup::PackArchive({{"Taverly.exe", "tool", 46000}, {"field.ddf", std::string(3000, 'f'), 46000},
                                      {"empty.ddf", "", 46000}},
                                     777, 46000)
                : std::string(fuzz::AsText(data, size));
  size = bytes.size();
  fuzz::WriteMachineFile("C:\\in.pff", bytes);
  setup::TPFFFileList list;
  try {
    list.Load("C:\\in.pff");
  } catch (const platform::base::Exception&) {
    return 0;  // refused
  }
  (void)platform::winenv::ForceFolders("C:\\out");
  for (int i = 0; i < list.Count(); ++i) {
    const setup::TPFFFile& entry = *list.PackedFile(i);
    const std::string& name = entry.FileName();
    fuzz::Check(!name.empty() && name.find_first_of("\\/:") == std::string::npos && name.find("..") == std::string::npos,
                "a sound archive names only plain file names");
    fuzz::Check(entry.Offset() >= 0 && entry.Size() >= 0 && entry.Offset() + entry.Size() <= static_cast<int64_t>(size),
                "an entry lies inside the file");
    try {
      entry.SaveFile("C:\\out");
    } catch (const platform::base::Exception&) {
      continue;
    }
    fuzz::Check(static_cast<int64_t>(fuzz::ReadMachineFile("C:\\out\\" + name).size()) == entry.Size(),
                "an extracted entry holds its size");
    (void)platform::winenv::DeleteFileAt("C:\\out\\" + name);
  }
  return 0;
}
