#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// The demo data's random source. Our own small generator (splitmix64) rather than the standard
// distributions, whose results differ between standard libraries: one variant gives the same database
// on every machine.
class DemoRandom
{
public:
    explicit DemoRandom(std::uint64_t start) : m_state(start) {}

    std::uint64_t next();
    // 0 .. n-1 (n > 0).
    int below(int n);
    // lo .. hi, both included.
    int between(int lo, int hi);
    // True in `percent` cases of 100.
    bool chance(int percent);
    const QString& pick(const QStringList& items);

private:
    std::uint64_t m_state;
};
