// File: platform/kettrel/kettrel_main.cpp
// The kettrel support tool: create a record file, list its records, load records.
#include <iostream>
#include <string>
#include <vector>

#include "platform/kettrel/record_tool.h"

int main(int argc, char** argv) {
  try {
    return platform::kettrel::RunKettrelTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "kettrel: " << e.what() << '\n';
    return 1;
  }
}
