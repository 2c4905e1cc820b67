// The profiles of this process: the user and system profiles of the prefix
// and the private profiles the program opens, all in one registry.
#ifndef OS2HOST_PMSHAPI_PROFILE_H
#define OS2HOST_PMSHAPI_PROFILE_H

namespace os2host {

// Forgets every open profile, so a test can point OS2HOST_PREFIX elsewhere.
void ResetProfilesForTests();

}  // namespace os2host

#endif  // OS2HOST_PMSHAPI_PROFILE_H
