#pragma once
// Keeps something on screen (hourglass, waiting notice) for as long as it lives.
#include <functional>
#include <utility>

class [[nodiscard]] UiScope {
public:
    UiScope() = default;
    explicit UiScope(std::function<void()> end)
        : m_end(std::move(end))
    {
    }
    UiScope(UiScope &&other) noexcept
        : m_end(std::exchange(other.m_end, nullptr))
    {
    }
    UiScope &operator=(UiScope &&other) noexcept
    {
        if (this != &other) {
            finish();
            m_end = std::exchange(other.m_end, nullptr);
        }
        return *this;
    }
    UiScope(const UiScope &) = delete;
    UiScope &operator=(const UiScope &) = delete;
    ~UiScope() { finish(); }

    // Ends it early; later calls do nothing.
    void finish()
    {
        if (std::function<void()> end = std::exchange(m_end, nullptr))
            end();
    }

private:
    std::function<void()> m_end;
};
