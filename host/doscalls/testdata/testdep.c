/* The dependency of testneeds.c, found beside it. */
int TestDepValue(void) { return 41; }
