/* A module for the loader's tests. Built twice under one name with different
   ids: the copy in a trusted place says 1, a planted copy says 2. */
#ifndef TESTMOD_ID
#define TESTMOD_ID 1
#endif
int TestModuleId(void) { return TESTMOD_ID; }
