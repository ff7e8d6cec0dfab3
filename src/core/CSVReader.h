#pragma once
// CSVReader: reads the bot names from the "NameData" asset (assets/NameData.txt): a header line,
// then one comma-separated row per line. The roster draws its bot names from the rows.
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class CSVReader : public Component {
 public:
  /// The name asset, relative to the assets folder.
  static constexpr const char* kNameDataFile = "NameData.txt";

  /// The first reader created; a later scene's reader takes over once it is gone.
  static inline Ref<CSVReader> mInstance;

  /// The rows read last, each a list of fields; empty until ReadData.
  std::vector<std::vector<std::string>> mDataAcquired;

  /// Reloads mDataAcquired from the name asset; pIndex is not used. Throws std::runtime_error
  /// naming the file when it cannot be read.
  void ReadData(int pIndex);
  /// The rows of a text: the first line is a header and is skipped, as are empty lines; a line may
  /// end in CR LF or in LF alone, and the last line needs no line break.
  static std::vector<std::vector<std::string>> ParseRows(std::string_view pText);

  void Awake() override;
};

}  // namespace vx
