// Fuzz target: the bot names file (NameData.txt) as the roster reads it, and each name as the
// matchmaking screen shows it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/CSVReader.h"
#include "flow/PseudoNetworkScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t pSize) {
  const std::string_view aText(reinterpret_cast<const char*>(pData), pSize);
  int aId = 1;
  for (const auto& aRow : vx::CSVReader::ParseRows(aText))
    for (const auto& aField : aRow) (void)vx::PseudoNetworkScript::ShownName(aField, aId++ % 12);
  return 0;
}
