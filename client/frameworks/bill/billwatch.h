#pragma once
// Which changes of a bill are the clerk's: the header's and lines' field changes, posted and deleted lines, made
// while the framework is not itself at work (loading, numbering, renumbering), reach the window; the framework's
// own are held back by a Quiet scope. Handlers the datasets had before are still called first, and get their place
// back when the watch goes: the header is often a list window's dataset, which outlives the bill window.
#include "datasethooks.h"

#include <functional>

class ClientDataset;
class Field;

class BillWatch {
public:
    struct Reactions {
        std::function<void()> changed;            // a field of the header or a line
        std::function<void(Field *)> lineChanged; // a line's field, after changed
        std::function<void()> linesChanged;       // a line posted or deleted
    };

    // While it lives, changes are the framework's.
    class [[nodiscard]] Quiet {
    public:
        explicit Quiet(int &depth)
            : m_depth(depth)
        {
            ++m_depth;
        }
        ~Quiet() { --m_depth; }
        Quiet(const Quiet &) = delete;
        Quiet &operator=(const Quiet &) = delete;

    private:
        int &m_depth;
    };

    void attach(ClientDataset &header, ClientDataset &lines, Reactions reactions);
    Quiet quiet() { return Quiet(m_depth); }
    bool isQuiet() const { return m_depth > 0; }

private:
    int m_depth = 0;
    Reactions m_reactions;
    // declared last, so released first: no handler of a gone watch stays on a dataset
    DatasetHooks m_headerHooks;
    DatasetHooks m_lineHooks;
};
