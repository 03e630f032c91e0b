// Conversions of values to the type of the field that receives them, as Jet converts on assignment.
#pragma once

#include "platform/dao/DaoTypes.h"

namespace dao {

// The value as field stores it; kErrConversion for a text that is no number or date, for a date
// out of range and for a NaN date. A NaN number becomes null.
Value ConvertForField(const FieldInfo& field, const Value& value);

// Raises kErrRequired, kErrZeroLength or kErrFieldTooSmall when field refuses the (converted) value.
void CheckFieldValue(const FieldInfo& field, const Value& value);

// Whether two converted values of field are equal under the field's collating order.
bool SameFieldValue(const FieldInfo& field, const Value& a, const Value& b);

}  // namespace dao
