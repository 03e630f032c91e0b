/*
 * Turns a Value into the form a field stores, checks it against the field's rules, and compares
 * two stored values. ConvertForField comes first; CheckFieldValue and SameFieldValue take its
 * result. Every refusal raises through Raise with a kErr code naming the field.
 */
#include "platform/dao/DaoValue.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/DaoNames.h"
#include "platform/oledate/OleDate.h"

#include <charconv>
#include <cmath>

namespace dao {

namespace {

[[noreturn]] void ConversionError(const FieldInfo& field, const std::string& what) {
  Raise(kErrConversion, "data type conversion error: field '" + field.name + "' cannot take " + what);
}

double ParseNumber(const FieldInfo& field, const std::string& text) {
  double number = 0;
  const char* end = text.data() + text.size();
  const auto [last, error] = std::from_chars(text.data(), end, number);
  // The whole text must be consumed: "12x", " 12", "+12" and "" all raise.
  if (error != std::errc() || last != end || text.empty()) ConversionError(field, "'" + text + "'");
  return number;
}

std::string NumberText(double number) {
  char buffer[32];
  // to_chars without a format gives the shortest text that reads back as the same double: 0.1
  // becomes "0.1", 1e21 becomes "1e+21".
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string(buffer, result.ptr);
}

}  // namespace

Value ConvertForField(const FieldInfo& field, const Value& value) {
  // Null passes through unchanged for every field type, including ones the switch refuses.
  if (value.IsNull()) return value;
  switch (field.type) {
    case kTypeText:
      if (value.kind == Value::Kind::Text) return value;
      if (value.kind == Value::Kind::Date) {
        const std::string text = ole::ToIsoText(value.number);
        if (text.empty()) ConversionError(field, "an invalid date");
        return Value::Text(text);
      }
      // Numbers, and any other non-text kind, become their shortest decimal text.
      return Value::Text(NumberText(value.number));
    case kTypeDouble: {
      const double number = value.kind == Value::Kind::Text ? ParseNumber(field, value.text) : value.number;
      // A NaN, from a Number or from parsing "nan", is stored as null.
      return std::isnan(number) ? Value::Null() : Value::Number(number);
    }
    case kTypeDate: {
      double date = value.number;
      if (value.kind == Value::Kind::Text) {
        const auto parsed = ole::FromIsoText(value.text);
        if (!parsed) ConversionError(field, "'" + value.text + "'");
        date = *parsed;
      }
      // Written as a negated range test so that a NaN date, for which both comparisons are false,
      // is refused too.
      if (!(date >= ole::kMinDate && date <= ole::kMaxDate)) ConversionError(field, "a date out of range");
      return Value::Date(date);
    }
    default:
      // Any other field type refuses every non-null value.
      ConversionError(field, "any value");
  }
}

void CheckFieldValue(const FieldInfo& field, const Value& value) {
  if (value.IsNull()) {
    if (field.required) Raise(kErrRequired, "field '" + field.name + "' cannot hold a null value");
    return;
  }
  // Only null is checked for non-text fields.
  if (field.type != kTypeText) return;
  if (value.text.empty() && !field.allowZeroLength) {
    Raise(kErrZeroLength, "field '" + field.name + "' cannot be a zero-length text");
  }
  // Counted in characters, not bytes: a size 5 field takes "héllo", 6 bytes in UTF-8. A field of
  // size 0 refuses any non-empty text.
  if (CharCount(value.text) > static_cast<size_t>(field.size)) {
    Raise(kErrFieldTooSmall, "field '" + field.name + "' holds at most " + std::to_string(field.size) + " characters");
  }
}

bool SameFieldValue(const FieldInfo& field, const Value& a, const Value& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  // Only the numbers are compared, whatever the two kinds.
  if (field.type != kTypeText) return a.number == b.number;
  return field.collatingOrder == kCollateGeneral ? SameName(a.text, b.text) : a.text == b.text;
}

}  // namespace dao
