# Sourced by the whole-process benchmarks: the median of the numbers on standard input, one
# a line (of an even count, the mean of the middle two).
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
