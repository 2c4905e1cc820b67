// Country information from the Linux locale. The format readers take the
// locale's strftime formats as text, so they are tested without the locale.
#ifndef OS2HOST_DOSCALLS_COUNTRY_H
#define OS2HOST_DOSCALLS_COUNTRY_H

#include <string>
#include <string_view>

namespace os2host {

// From a D_FMT: 0 month-day-year, 1 day-month-year, 2 year-month-day; and the
// character between the first two fields ('/' when there is none that fits).
unsigned DateOrderFromFormat(std::string_view d_fmt);
char DateSeparatorFromFormat(std::string_view d_fmt);
// From a T_FMT: 0 for a 12-hour clock, 1 for 24 hours; the separator after
// the hour.
unsigned TimeFormatFromFormat(std::string_view t_fmt);
char TimeSeparatorFromFormat(std::string_view t_fmt);
// A one-byte stand-in for a separator of the locale (which may be a UTF-8
// sequence such as a narrow no-break space); empty when there is none.
std::string SingleByteSeparator(std::string_view utf8);

}  // namespace os2host

#endif  // OS2HOST_DOSCALLS_COUNTRY_H
