// GSL aborts the process on an error unless told otherwise; the routines here check every status.
#pragma once

#include <gsl/gsl_errno.h>

namespace numkit {

inline void UseGslStatusCodes() {
  static const bool once = (gsl_set_error_handler_off(), true);
  (void)once;
}

}  // namespace numkit
