// Field, index and value types of the DAO-like layer, with Jet's numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dao {

// Field types.
constexpr int kTypeDouble = 7;
constexpr int kTypeDate = 8;
constexpr int kTypeText = 10;

// Field attributes.
constexpr long kFieldFixed = 0x1;
constexpr long kFieldUpdatable = 0x20;

// Table attributes.
constexpr long kTableHidden = 0x1;
constexpr long kTableSystem = static_cast<long>(0x80000002u);  // the layer's own tables

// Collating orders: 1033 is Jet's general order; its text keys compare without case.
constexpr int kCollateGeneral = 1033;

// Jet's limits.
constexpr int kMaxNameLength = 64;
constexpr int kMaxFields = 255;
constexpr int kMaxTextSize = 255;

struct FieldInfo {
  std::string name;
  int type = kTypeText;
  int size = 0;  // characters for text; 8 for doubles and dates whatever was asked
  long attributes = kFieldUpdatable;
  int ordinal = 0;
  bool required = false;
  bool allowZeroLength = false;
  int collatingOrder = 0;
};

struct IndexField {
  std::string name;
  bool descending = false;
};

struct IndexInfo {
  std::string name;
  std::vector<IndexField> fields;
  bool primary = false;
  bool unique = false;
  bool clustered = false;
  bool ignoreNulls = false;
  bool required = false;
};

struct TableInfo {
  std::string name;
  long attributes = 0;
};

// A field value: null, a double, an OLE date or a text (UTF-8).
struct Value {
  enum class Kind { Null, Number, Date, Text };
  Kind kind = Kind::Null;
  double number = 0;
  std::string text;

  static Value Null() { return {}; }
  static Value Number(double x) { return {Kind::Number, x, {}}; }
  static Value Date(double x) { return {Kind::Date, x, {}}; }
  static Value Text(std::string s) { return {Kind::Text, 0, std::move(s)}; }
  bool IsNull() const { return kind == Kind::Null; }
};

}  // namespace dao
