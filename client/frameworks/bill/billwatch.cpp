/*
 * Sends the clerk's edits on a bill's header and lines datasets to the window's reactions through
 * two hook holders, and drops any change made while a Quiet scope is open.
 */
#include "billwatch.h"

#include "clientdataset.h"

void BillWatch::attach(ClientDataset &header, ClientDataset &lines, Reactions reactions)
{
    m_reactions = std::move(reactions);
    // Earlier hooks are dropped first, so attaching again leaves only this call's handlers on the
    // datasets.
    m_headerHooks.release();
    m_lineHooks.release();
    m_headerHooks.hookDataChange(header, [this](ClientDataset &, Field *field) {
        if (!isQuiet() && field && m_reactions.changed)
            m_reactions.changed();
    });
    m_lineHooks.hookDataChange(lines, [this](ClientDataset &, Field *field) {
        // A change reported without a field is passed over; for a line field, changed runs before
        // lineChanged.
        if (isQuiet() || !field)
            return;
        if (m_reactions.changed)
            m_reactions.changed();
        if (m_reactions.lineChanged)
            m_reactions.lineChanged(field);
    });
    for (auto event : {ClientDataset::Event::AfterPost, ClientDataset::Event::AfterDelete}) {
        m_lineHooks.hook(lines, event, [this](ClientDataset &) {
            if (!isQuiet() && m_reactions.linesChanged)
                m_reactions.linesChanged();
        });
    }
}
