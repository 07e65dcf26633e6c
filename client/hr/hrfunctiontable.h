#pragma once
// The functions the HR record window switches between, by caption: each names its dataset of the data module,
// its table, its base (the table again, or a whole SELECT its tree clicks extend), its edit dialog and its grid
// columns. Modules add their functions and dialogs when they register, so a later module extends the window
// without touching it.
#include "listcolumns.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ClientDataset;
class TfrmComEdit;
class QWidget;

struct HrFunction {
    QString caption;
    QString dataset;
    QString table;
    QString base;
    QString dialogClass;
    QList<ListColumn> columns;
    bool withTree = true;

    // A SELECT base is extended by " where 1 =1 " and the tree's filter; a table base gets the record query.
    bool baseIsSelect() const;
};

class HrFunctionTable {
public:
    // Makes a dialog over the dataset's current record, owned by parent.
    using DialogFactory = std::function<TfrmComEdit *(ClientDataset *dataset, QWidget *parent)>;

    // A function of the same caption is replaced.
    static void add(const HrFunction &function);
    // Null for a caption nobody added.
    static const HrFunction *find(const QString &caption);
    static QStringList captions();

    static void addDialog(const QString &className, const DialogFactory &factory);
    // Null when no module has added the class.
    static TfrmComEdit *makeDialog(const QString &className, ClientDataset *dataset, QWidget *parent);

    // The HR record kinds, the wage entries' lists and the print templates.
    static void addHrFunctions();
};
