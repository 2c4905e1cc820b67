/* The dependency of testneeds.c, found beside it. */
#ifndef TESTDEP_VALUE
#define TESTDEP_VALUE 41
#endif
int TestDepValue(void) { return TESTDEP_VALUE; }
