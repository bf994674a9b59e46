/*
 * Steps a 64-bit state by a fixed odd constant and scrambles a copy of it; ranges, percentages and
 * picks all come through below().
 */
#include "demo/DemoRandom.h"

std::uint64_t DemoRandom::next()
{
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int DemoRandom::below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

int DemoRandom::between(int lo, int hi) { return hi <= lo ? lo : lo + below(hi - lo + 1); }

bool DemoRandom::chance(int percent) { return below(100) < percent; }

// The list must not be empty: below(0) gives 0, which at() cannot serve.
const QString& DemoRandom::pick(const QStringList& items) { return items.at(below(static_cast<int>(items.size()))); }
