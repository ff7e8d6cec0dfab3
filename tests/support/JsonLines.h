#pragma once
// Reading back a file of one JSON object a line: the event log, the analytics file.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vx::test {

/// Every line of pFile parsed, in order; none when the file is missing. A line that is not JSON
/// throws, which fails the test that reads it.
inline std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& pFile) {
  std::vector<nlohmann::json> aLines;
  std::ifstream aIn(pFile, std::ios::binary);
  for (std::string aLine; std::getline(aIn, aLine);) aLines.push_back(nlohmann::json::parse(aLine));
  return aLines;
}

}  // namespace vx::test
