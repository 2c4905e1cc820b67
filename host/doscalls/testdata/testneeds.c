/* A module with a dependency of its own (DT_NEEDED libos2testdep.so). */
int TestDepValue(void);
int TestNeedsValue(void) { return TestDepValue() + 1; }
