// INI text: any bytes are held as they were; reads never fail; a written value reads back.
#include "fuzz/fuzz_target.h"
#include "platform/winenv/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  platform::winenv::IniText ini(text);
  fuzz::Check(ini.Text() == text, "unedited text stays byte for byte");
  for (const std::string& section : ini.Sections()) {
    for (const std::string& key : ini.Keys(section)) (void)ini.ReadInteger(section, key, 0);
    (void)ini.Entries(section);
  }
  ini.WriteString("Fuzz Section", "FuzzKey", "fuzz value");
  fuzz::Check(ini.ReadString("Fuzz Section", "FuzzKey", "") == "fuzz value", "a written value reads back");
  platform::winenv::IniText again(ini.Text());
  fuzz::Check(again.ReadString("Fuzz Section", "FuzzKey", "") == "fuzz value", "a saved value reads back");
  return 0;
}
