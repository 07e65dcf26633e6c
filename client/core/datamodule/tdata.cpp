/*
 * Builds the client's shared data module: one dataset per catalogue entry on the main connection,
 * each settled with the catalogue's labels, formats and display texts, plus a pool of generic
 * datasets made on demand, all reachable by lower-case name. Construction installs the field
 * formatter, makes the datasets, then wires events that open supporting datasets first, compute
 * wages and stamp server dates on new records. Free SQL runs either through a dataset the caller
 * gives or through the first closed pooled one. Server methods are plain calls on the main
 * connection whose text answers are parsed here.
 */
#include "tdata.h"

#include "clientbatch.h"
#include "datamodulecatalogue.h"
#include "dataseterror.h"
#include "datasetfailure.h"
#include "fieldformatter.h"
#include "numberformat.h"
#include "statementkind.h"
#include "uiservice.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Set by the first TData constructed and cleared only by that one's destructor, so later
// instances, such as those tests make, never replace it.
TData *theInstance = nullptr;

// Given to numeric fields that the catalogue leaves without a display format.
const QString DefaultNumberFormat = u"#,0.##"_s;

// Labels, formats and display texts as the catalogue gives them; every number gets a display format and edits
// without grouping.
void settle(Field &field, const DatasetDef &def)
{
    if (const FieldDef *f = def.field(field.name())) {
        if (!f->label.isEmpty())
            field.setDisplayLabel(f->label);
        if (!f->displayFormat.isEmpty())
            field.setDisplayFormat(f->displayFormat);
        if (f->readOnly)
            field.setReadOnly(true);
        if (!f->visible)
            field.setVisible(false);
        if (f->text != DisplayTexts::Kind::None)
            field.setTextHandler(DisplayTexts::handler(f->text));
    }
    // Runs for every numeric field, catalogued or not: a catalogue format is kept, only an empty
    // one falls back to DefaultNumberFormat, and the edit format is derived from whichever display
    // format ended up set.
    if (field.isNumeric()) {
        if (field.displayFormat().isEmpty())
            field.setDisplayFormat(DefaultNumberFormat);
        field.setEditFormat(NumberFormat::editFormat(field.displayFormat()));
    }
}

} // namespace

const QString TData::CashAccountsSql = u"select  *, '现金类'  as aYHL  from ZH order by MC"_s;

TData::TData(QObject *parent)
    : QObject(parent)
    , m_cn(std::make_unique<RemoteConnection>())
    , m_cnBb(std::make_unique<RemoteConnection>())
{
    if (!theInstance)
        theInstance = this;
    // The previous default formatter is kept so that the destructor can put it back.
    m_previousFormatter = FieldFormatter::install();
    // Datasets are made before installEvents, which looks them up by name and throws DatasetError
    // for any the catalogue lacks; Tmp, Tmpf and Tmpl must be catalogued as well.
    for (const DatasetDef &def : DataModuleCatalogue::all())
        create(def);
    m_tmp = &datasetByName(u"Tmp"_s);
    m_tmpf = &datasetByName(u"Tmpf"_s);
    m_tmpl = &datasetByName(u"Tmpl"_s);
    installEvents();
}

TData::~TData()
{
    // The pool is emptied before the catalogue datasets, and both are gone before the previous
    // formatter is restored.
    m_pool.clear();
    m_datasets.clear();
    Field::setDefaultFormatter(m_previousFormatter);
    if (theInstance == this)
        theInstance = nullptr;
}

TData *TData::instance()
{
    return theInstance;
}

TData &Data()
{
    if (!theInstance)
        throw std::logic_error("The data module has not been created");
    return *theInstance;
}

// ---- connections ----

void TData::connectToServer()
{
    // cn is closed first, so a repeated call reconnects from a closed state; cnBb is not touched
    // here.
    m_cn->disconnectFromServer();
    m_cn->connect(m_host, Protocol::DefaultPort, Protocol::DatasClassId);
}

void TData::disconnectFromServer()
{
    m_cn->disconnectFromServer();
    m_cnBb->disconnectFromServer();
}

// ---- datasets ----

ClientDataset *TData::create(const DatasetDef &def)
{
    auto dataset = std::make_unique<ClientDataset>(m_cn.get(), def.provider);
    dataset->setObjectName(def.name);
    configure(*dataset);
    if (!def.generic) {
        // The setup keeps a reference to def, so the catalogue entry must outlive the dataset. It
        // settles each server field when the dataset binds its fields, while client-origin fields
        // are added and settled here at once; generic definitions get neither.
        dataset->setFieldSetup([&def](Field &field) { settle(field, def); });
        for (const FieldDef &f : def.fields) {
            if (f.origin == FieldDef::Origin::Client)
                settle(dataset->addCalculatedField(f.name, f.clientType), def);
        }
    }
    ClientDataset *raw = dataset.get();
    // Lower-cased so that dataset() matches any case; a later definition with the same lower-case
    // name takes over the lookup while both stay in m_datasets.
    m_byName.insert(def.name.toLower(), raw);
    m_datasets.push_back(std::move(dataset));
    return raw;
}

void TData::configure(ClientDataset &dataset)
{
    // The handler given is the current m_reconcile, so datasets made after setReconcileHandler,
    // pooled ones included, get it too.
    dataset.setPacketRecords(ClientDataset::PacketRecords);
    dataset.setReconcileHandler(m_reconcile);
}

void TData::setReconcileHandler(const ClientDataset::ReconcileHandler &handler)
{
    m_reconcile = handler;
    for (const auto &dataset : m_datasets)
        dataset->setReconcileHandler(handler);
    for (const auto &dataset : m_pool)
        dataset->setReconcileHandler(handler);
}

ClientDataset *TData::dataset(const QString &name) const
{
    return m_byName.value(name.toLower(), nullptr);
}

ClientDataset &TData::datasetByName(const QString &name) const
{
    ClientDataset *found = dataset(name);
    if (!found)
        throw DatasetError(u"Dataset '%1' not found"_s.arg(name));
    return *found;
}

QList<ClientDataset *> TData::datasets() const
{
    QList<ClientDataset *> list;
    list.reserve(qsizetype(m_datasets.size()));
    for (const auto &d : m_datasets)
        list << d.get();
    return list;
}

ClientDataset &TData::poolDataset()
{
    for (const auto &d : m_pool) {
        if (!d->isActive())
            return *d;
    }
    // With every pooled dataset open, a new one is made and the pool grows by one.
    return *createPooled();
}

ClientDataset *TData::createPooled()
{
    auto dataset = std::make_unique<ClientDataset>(m_cn.get(), QString(PoolProvider));
    // Named after the pool size before the push: the first is TMP0, the next TMP1, registered as
    // tmp0 and tmp1 so that dataset() finds them.
    dataset->setObjectName(u"TMP%1"_s.arg(m_pool.size()));
    configure(*dataset);
    ClientDataset *raw = dataset.get();
    m_byName.insert(raw->objectName().toLower(), raw);
    m_pool.push_back(std::move(dataset));
    return raw;
}

bool TData::runStatement(ClientDataset &dataset, const QString &sql)
{
    if (dataset.changeCount() > 0 || dataset.isModified())
        return false;
    try {
        dataset.close();
        dataset.setCommandText(sql);
        // StatementKind::returnsRecords decides between open, for a result set to browse, and
        // execute.
        if (StatementKind::returnsRecords(sql))
            dataset.open();
        else
            dataset.execute();
        return true;
    } catch (...) {
        // callers decide what a failed statement means; nothing is shown here
        return false;
    }
}

bool TData::runPooled(const QString &sql)
{
    QString failure;
    if (tryPooled(sql, &failure))
        return true;
    UiService::current().error(failure);
    return false;
}

bool TData::tryPooled(const QString &sql, QString *failure)
{
    ClientDataset &dataset = poolDataset();
    bool done = false;
    try {
        dataset.setCommandText(sql);
        dataset.execute();
        done = true;
    } catch (...) {
        if (failure)
            *failure = DatasetFailure::message();
    }
    // Closed whether or not execute threw, so the dataset counts as free again for poolDataset,
    // which takes the first one that is not active.
    dataset.close();
    return done;
}

bool TData::applyTogether(const QList<ClientDataset *> &datasets, const QVector<BatchStep> &steps,
                          const QStringList &refusals)
{
    ClientBatch batch(*m_cn);
    for (ClientDataset *dataset : datasets)
        batch.changes(*dataset);
    // refusals.value(i) yields an empty text for a step past its end, so refusals may be shorter
    // than steps.
    for (qsizetype i = 0; i < steps.size(); ++i)
        batch.step(steps.at(i), refusals.value(i));
    return !batch.send();
}

// ---- events ----

void TData::installEvents()
{
    // Opening Fykzzb or Qtsrzb first opens Sfkfs, whose own BeforeOpen handler below opens Zh, so
    // one open pulls in two others in that order.
    openFirst(u"Fykzzb"_s, u"Sfkfs"_s);
    openFirst(u"Qtsrzb"_s, u"Sfkfs"_s);
    ClientDataset *zh = &datasetByName(u"Zh"_s);
    for (const QString &name : {u"Sfkfs"_s, u"Yhckqk"_s}) {
        datasetByName(name).setHandler(ClientDataset::Event::BeforeOpen, [zh](ClientDataset &) {
            // The text is set on every open, but Zh is opened only when closed, so an already open
            // Zh keeps the rows it has.
            zh->setCommandText(CashAccountsSql);
            if (!zh->isActive())
                zh->open();
        });
    }
    // the process or work-type list serves the look-up of F_GxID
    openFirst(u"GZ_JJGZ"_s, u"Gz_GXu"_s);
    openFirst(u"GZ_JSGZ"_s, u"Gz_GongZ"_s);
    calculateWage(u"GZ_JJGZ"_s);
    calculateWage(u"GZ_JSGZ"_s);

    // A default QTime is invalid, so every field paired with date takes the server date alone;
    // only Oa_Leave's start and end carry times, 9:00 and 17:30.
    const QTime date;
    defaultDates(u"Oa_Leave"_s,
                 {{u"F_BillDate"_s, date}, {u"F_StartDate"_s, QTime(9, 0)}, {u"F_EndDate"_s, QTime(17, 30)}});
    defaultDates(u"Oa_OverTime"_s, {{u"F_BillDate"_s, date}, {u"F_StartDate"_s, date}, {u"F_EndDate"_s, date}});
    defaultDates(u"Oa_Keys"_s, {{u"F_BillDate"_s, date}, {u"F_BorrowDate"_s, date}, {u"F_ReturnDate"_s, date}});
    defaultDates(u"Oa_Pass"_s, {{u"F_BillDate"_s, date}, {u"F_PassDate"_s, date}});
    defaultDates(u"Oa_Visit"_s, {{u"F_BillDate"_s, date}, {u"F_VisitDate"_s, date}});
    defaultDates(u"Oa_House"_s, {{u"F_BillDate"_s, date}});
    defaultDates(u"Oa_Linkman"_s, {{u"F_BillDate"_s, date}});
}

void TData::openFirst(const QString &dataset, const QString &before)
{
    ClientDataset *first = &datasetByName(before);
    datasetByName(dataset).setHandler(ClientDataset::Event::BeforeOpen, [first](ClientDataset &) {
        if (!first->isActive())
            first->open();
    });
}

// JE = F_SL × F_DJ + F_JBGZ; an empty input counts as 0. A command text without the inputs leaves JE empty.
void TData::calculateWage(const QString &dataset)
{
    datasetByName(dataset).setCalcHandler([](DatasetRecord &record) {
        const ClientDataset &ds = record.dataset();
        const QString quantity = u"F_SL"_s, price = u"F_DJ"_s, overtime = u"F_JBGZ"_s;
        if (!ds.findField(quantity) || !ds.findField(price) || !ds.findField(overtime)) {
            record.setValue(u"JE"_s, QVariant());
            return;
        }
        // Example: F_SL 3, F_DJ 2.5 and F_JBGZ 10 give JE = 3 × 2.5 + 10 = 17.5.
        record.setValue(u"JE"_s, record.asFloat(quantity) * record.asFloat(price) + record.asFloat(overtime));
    });
}

void TData::defaultDates(const QString &dataset, const QList<QPair<QString, QTime>> &fields)
{
    datasetByName(dataset).setHandler(ClientDataset::Event::NewRecord, [this, fields](ClientDataset &ds) {
        QList<QPair<Field *, QTime>> present;
        for (const auto &[name, time] : fields) {
            if (Field *field = ds.findField(name))
                present.append({field, time});
        }
        // No server call is made when the dataset has none of the fields.
        if (present.isEmpty())
            return;
        // asked for every record, so that a program left running past midnight follows the server
        const QDate today = serverDate();
        for (const auto &[field, time] : present)
            field->setValue(time.isValid() ? QVariant(QDateTime(today, time)) : QVariant(today));
    });
}

// ---- server methods ----

QDate TData::serverDate()
{
    const QString text = m_cn->call(u"GetServerDate"_s).result.toString();
    // Only the exact yyyy-MM-dd form parses; any other answer, an empty one included, throws a
    // protocol RemoteError naming the text.
    const QDate date = QDate::fromString(text, u"yyyy-MM-dd"_s);
    if (!date.isValid())
        throw RemoteError(RemoteError::Kind::Protocol, u"GetServerDate answered no date: %1"_s.arg(text));
    return date;
}

QDateTime TData::serverDateTime()
{
    const QString text = m_cn->call(u"GetServerDateTime"_s).result.toString();
    const QDateTime dateTime = QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss"_s);
    if (!dateTime.isValid())
        throw RemoteError(RemoteError::Kind::Protocol, u"GetServerDateTime answered no date and time: %1"_s.arg(text));
    return dateTime;
}

QStringList TData::tableNames()
{
    const QString joined = m_cn->call(u"GetTableNames"_s).result.toString();
    // Splitting an empty text would give a list with one empty name, hence the explicit empty
    // list.
    return joined.isEmpty() ? QStringList() : joined.split(QLatin1Char('|'));
}

bool TData::connectAccount(int databaseType, const QString &databaseName, const QString &serverName,
                           const QString &user, const QString &password)
{
    // The server takes the server name before the database name, an order different from this
    // method's parameters.
    const CallResult result = m_cn->call(u"ConnectAct"_s, {databaseType, serverName, databaseName, user, password});
    // A null answer also converts to 0, so it is tested separately and counts as failure.
    return result.result.toInt() == 0 && !result.result.isNull();
}

bool TData::compactDatabase()
{
    // Two empty texts go as the call's arguments; only an answer of exactly 1 counts as success.
    return m_cn->call(u"CompactDatabase"_s, {QString(), QString()}).result.toInt() == 1;
}
