#include "billwatch.h"

#include "clientdataset.h"

void BillWatch::attach(ClientDataset &header, ClientDataset &lines, Reactions reactions)
{
    m_reactions = std::move(reactions);
    header.setDataChangeHandler([this, previous = header.dataChangeHandler()](ClientDataset &ds, Field *field) {
        if (previous)
            previous(ds, field);
        if (!isQuiet() && field && m_reactions.changed)
            m_reactions.changed();
    });
    lines.setDataChangeHandler([this, previous = lines.dataChangeHandler()](ClientDataset &ds, Field *field) {
        if (previous)
            previous(ds, field);
        if (isQuiet() || !field)
            return;
        if (m_reactions.changed)
            m_reactions.changed();
        if (m_reactions.lineChanged)
            m_reactions.lineChanged(field);
    });
    for (auto event : {ClientDataset::Event::AfterPost, ClientDataset::Event::AfterDelete}) {
        lines.setHandler(event, [this, previous = lines.handler(event)](ClientDataset &ds) {
            if (previous)
                previous(ds);
            if (!isQuiet() && m_reactions.linesChanged)
                m_reactions.linesChanged();
        });
    }
}
