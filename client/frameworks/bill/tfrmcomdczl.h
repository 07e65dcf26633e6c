#pragma once
// A list of bills with the lines of the current bill in a second grid (DBGrid2) under the list; 明细资料(&I)
// shows or hides it. The grid that has the focus shows its current row highlighted, the other one in grey.
#include "tfrmcomjbzl.h"

#include <QPointer>

class TfrmComDczl : public TfrmComJbzl {
    Q_OBJECT
public:
    explicit TfrmComDczl(QWidget *parent = nullptr);

    // The lines shown for the current bill; the window does not own the dataset.
    void setDetailDataset(ClientDataset *lines);
    // The lines' query of one bill; %1 stands for the current bill's ID.
    void setDetailQuery(const QString &sql) { m_detailQuery = sql; }
    DatasetGrid *detailGrid() const { return DBGrid2; }

protected:
    void dsAfterScroll(ClientDataset &dataset) override;
    void OpenDataSet() override;
    // Reads the lines of the current bill (none when the list is empty).
    virtual void loadDetail();

    DatasetGrid *DBGrid2;
    QAction *aDetail;

private:
    void markFocusedGrid();

    QPointer<ClientDataset> m_lines;
    QString m_detailQuery;
};
