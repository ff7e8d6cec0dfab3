/*
 * Splits the name asset into rows of fields by plain line breaks and commas; quotes have no
 * special meaning.
 */
#include "core/CSVReader.h"

#include <utility>

#include "platform/io/Assets.h"
#include "platform/io/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(CSVReader);

void CSVReader::Awake() {
  if (!mInstance) mInstance = this;
}

void CSVReader::ReadData(int /*pIndex*/) {
  mDataAcquired = ParseRows(Assets::ReadText(Assets::Path(kNameDataFile)));
}

std::vector<std::vector<std::string>> CSVReader::ParseRows(std::string_view pText) {
  std::vector<std::vector<std::string>> aRows;
  bool aHeader = true;
  while (!pText.empty()) {
    const auto aBreak = pText.find('\n');
    std::string_view aLine = pText.substr(0, aBreak);
    // The last line may lack a break; npos + 1 would wrap to 0, remove nothing and loop forever.
    pText.remove_prefix(aBreak == std::string_view::npos ? pText.size() : aBreak + 1);
    // Only a carriage return that is there is dropped: files saved with bare line feeds keep
    // every letter.
    if (!aLine.empty() && aLine.back() == '\r') aLine.remove_suffix(1);
    // The exchange runs first, so even an empty first line uses up the header.
    if (std::exchange(aHeader, false) || aLine.empty()) continue;
    std::vector<std::string>& aRow = aRows.emplace_back();
    // Empty fields are kept: "a,,b" gives "a", "" and "b", and "a," gives "a" and "".
    for (;;) {
      const auto aComma = aLine.find(',');
      aRow.emplace_back(aLine.substr(0, aComma));
      if (aComma == std::string_view::npos) break;
      aLine.remove_prefix(aComma + 1);
    }
  }
  return aRows;
}

}  // namespace vx
