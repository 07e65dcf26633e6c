#pragma once
// A fixed-seed generator of our own, so that the demo company comes out the same on every machine and
// with every Qt version (only dates relative to today move).
#include <QVector>
#include <QtGlobal>

class DemoRandom {
public:
    explicit DemoRandom(quint64 seed)
        : m_state(seed)
    {
    }

    quint64 next();
    // Uniform in [low, high]; low when high < low.
    int between(int low, int high);
    bool chance(int percent) { return between(1, 100) <= percent; }
    template<typename T>
    const T &pick(const QVector<T> &values)
    {
        return values.at(between(0, int(values.size()) - 1));
    }

private:
    quint64 m_state;
};
