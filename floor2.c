/*
 * Reads the monotonic clock twenty times, then sleeps a second, forever.
 */
#include <poll.h>
#include <time.h>
int main(void){ for(;;) { struct timespec t; for (int i=0;i<20;i++) clock_gettime(CLOCK_MONOTONIC,&t); poll(0,0,1000);} }
