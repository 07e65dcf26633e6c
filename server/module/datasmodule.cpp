/*
 * Serves one client connection's requests against the system and account databases. handle
 * dispatches on each request's op, and guarded turns a handler's failure into an error answer.
 * TDatasPrivate holds the connection's state: databases opened on first use, open cursors keyed by
 * id, per-query filters, the batch service, and the last change set, kept until idle frees it.
 * Open and Fetch answer with row packets, and idle reads ahead the next packet of the cursor
 * fetched last. ConnectAct binds the account database to a file below the program folder or to the
 * server's configured link. TDatasBb answers only Create and SetFilter.
 */
#include "datasmodule.h"

#include "accountsets.h"
#include "batchservice.h"
#include "batchstream.h"
#include "changeresolver.h"
#include "changesetstream.h"
#include "commandwatch.h"
#include "compaction.h"
#include "cursorpackets.h"
#include "databaselink.h"
#include "dberror.h"
#include "framecodec.h"
#include "jetdatabase.h"
#include "jettranslator.h"
#include "messageframe.h"
#include "packetwriter.h"
#include "protocol.h"
#include "providerlookup.h"
#include "remoteerror.h"
#include "scriptbackup.h"
#include "serverfolder.h"
#include "sqlitedatabase.h"
#include "tablelister.h"
#include "wallclockmemo.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <map>

namespace {
// The caller's body is wrapped as an ok response for id and encoded as one frame.
QByteArray answer(qint64 id, const QCborMap &body)
{
    return FrameCodec::encode(Protocol::okResponse(id, body));
}

// Calls carry their own error handling: every failure becomes an error answer and the instance stays usable.
template<typename Handler>
QByteArray guarded(qint64 id, Handler handler)
{
    // Only these three exception families become error answers. Anything else leaves guarded and
    // reaches its caller.
    QString message;
    try {
        return handler();
    } catch (const DbError &e) {
        message = e.message();
    } catch (const RemoteError &e) {
        message = e.message();
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    }
    return FrameCodec::encode(Protocol::errorResponse(id, message));
}
}

class TDatasPrivate {
public:
    ServerContext context;
    CommandWatch watch{nullptr};
    QString accountFile; // chosen by ConnectAct; empty until then and for a linked account set
    QString linkString;  // a database server link configured but not opened yet
    // The account connection, opened on first use by account(). It is reset before compaction, so
    // the next use reopens it.
    std::unique_ptr<JetDatabase> cn;
    std::unique_ptr<JetDatabase> conAccounts;
    // Cursor id mapped to its packets. Ids start at 1, so 0 can mean "no cursor": an Open that
    // reaches eof answers with cursor 0.
    std::map<qint64, CursorPackets> cursors;
    qint64 nextCursor = 1;
    qint64 fetching = 0;             // the cursor fetched from last, whose next packet is read ahead
    QHash<QString, QString> filters; // query name (lower case) -> filter expression
    // the last change set and its result, freed once the answer has left: the client need not wait while
    // thousands of changes are freed
    ApplyRequest spentRequest;
    ApplyResult spentResult;
    // after the connections, so that an open long transaction is rolled back before they close
    std::unique_ptr<BatchService> batches;

    // A pending link string takes precedence over a file. With neither set, the call throws. Once
    // open, the same connection is returned until cn is reset.
    JetDatabase &account()
    {
        if (!cn) {
            if (!linkString.isEmpty())
                cn = DatabaseLink::connect(linkString);
            else if (accountFile.isEmpty())
                throw DbError(QStringLiteral("帐套未连接 (no account set chosen: call ConnectAct first)"));
            else
                cn = std::make_unique<JetDatabase>(SqliteDatabase::open(accountFile));
        }
        return *cn;
    }

    JetDatabase &system()
    {
        // The system database is opened from the program folder on first use and kept for the
        // instance's lifetime.
        if (!conAccounts)
            conAccounts = std::make_unique<JetDatabase>(
                SqliteDatabase::open(ServerFolder::systemDatabase(context.programFolder)));
        return *conAccounts;
    }

    JetDatabase &databaseOf(const ProviderDef &provider)
    {
        return provider.database == ProviderDatabase::System ? system() : account();
    }

    // The system database has no command watch; every account statement passes it.
    void admit(const ProviderDef &provider, const QString &statement) const
    {
        // Statements for the system database are neither checked nor logged.
        if (provider.database == ProviderDatabase::Account)
            watch.admit(statement);
    }

    static const ProviderDef &provider(const QString &name) { return ProviderLookup::require(name); }

    static QString selectOf(const ProviderDef &provider, const QString &commandText)
    {
        return ProviderLookup::selectOf(provider, commandText);
    }

    QString filtered(const ProviderDef &provider, const QString &sql) const
    {
        // Filters are keyed by lower-cased query name, so SetFilter and this lookup match
        // regardless of case.
        const QString filter = filters.value(provider.queryName.toLower());
        if (filter.isEmpty())
            return sql;
        // The select becomes a derived table, so the filter can name its output columns. For
        // example, filter "Qty > 0" on "select * from T" gives "select * from (select * from T)
        // jet_filtered where Qty > 0".
        return QStringLiteral("select * from (%1) jet_filtered where %2").arg(sql, filter);
    }

    QByteArray open(qint64 id, const QCborMap &request)
    {
        const OpenRequest r = OpenRequest::fromCbor(request);
        const ProviderDef &p = provider(r.provider);
        // The unfiltered select is kept because the update table for describeFields is taken from
        // the provider's own select, not from the filter wrapper.
        const QString select = selectOf(p, r.sql);
        const QString sql = filtered(p, select);
        JetDatabase &db = databaseOf(p);
        // The filtered text is checked and logged, because that is the text that runs.
        admit(p, sql);
        CursorPackets open(db.query(sql), Protocol::effectivePacketSize(r.packetSize));

        const QVector<FieldDescription> fields =
            ChangeResolver::describeFields(open.columns(), p, JetTranslator::updateTable(select));
        PacketWriter packet(PacketWriter::Answer::Open, id, fields);
        // The first packet is filled at open time with the cursor's packet size. A cursor that
        // ends within it is never stored.
        const bool eof = open.writeRows(open.packetSize(), packet);
        const qint64 cursor = eof ? 0 : nextCursor++;
        const QByteArray frame = packet.finish(eof, cursor);
        if (!eof) {
            // The frame size sets the capacity for the next read-ahead and for the next fetch's
            // packet.
            open.setLastPacketBytes(frame.size());
            cursors.emplace(cursor, std::move(open));
            // fetchOn makes this cursor the read-ahead target at the next idle.
            if (r.fetchOn)
                fetching = cursor;
        }
        return frame;
    }

    QByteArray fetch(qint64 id, const QCborMap &request)
    {
        const FetchRequest r = FetchRequest::fromCbor(request);
        auto it = cursors.find(r.cursor);
        if (it == cursors.end())
            throw DbError(QStringLiteral("Cursor %1 is not open").arg(r.cursor));
        CursorPackets &open = it->second;
        // A count of zero or less falls back to the cursor's packet size. A larger count is capped
        // at Protocol::MaxPacketSize.
        const int count = r.count > 0 ? qMin(r.count, Protocol::MaxPacketSize) : open.packetSize();
        // The capacity is the last frame's size plus an eighth: 8000 bytes last time gives 9000,
        // so a packet of similar size seldom needs to grow.
        PacketWriter packet(PacketWriter::Answer::Fetch, id, {}, open.lastPacketBytes() + open.lastPacketBytes() / 8);
        bool eof = false;
        try {
            eof = open.writeRows(count, packet);
        } catch (...) {
            cursors.erase(it);
            throw;
        }
        const QByteArray frame = packet.finish(eof);
        // At eof the cursor is erased and its id becomes unknown. Otherwise it becomes the cursor
        // read ahead at the next idle.
        if (eof) {
            cursors.erase(it);
        } else {
            open.setLastPacketBytes(frame.size());
            fetching = r.cursor;
        }
        return frame;
    }

    // A client that fetches once is likely to fetch on: its next packet is read while it decodes this one.
    void readAhead()
    {
        // Only the cursor fetched last, or opened with fetchOn, is read ahead. The id of a closed
        // or finished cursor finds nothing.
        const auto it = cursors.find(fetching);
        if (it != cursors.end())
            it->second.readAhead();
    }

    QCborMap close(const QCborMap &request)
    {
        // Erasing an unknown id does nothing, so closing a cursor twice still answers ok.
        cursors.erase(Protocol::requiredInteger(request, Protocol::Key::Cursor));
        return QCborMap();
    }

    QCborMap execute(const QCborMap &request)
    {
        const ExecuteRequest r = ExecuteRequest::fromCbor(request);
        const ProviderDef &p = provider(r.provider);
        // Blank SQL is refused before any database is opened.
        if (r.sql.trimmed().isEmpty())
            throw DbError(QStringLiteral("No SQL statement to execute"));
        JetDatabase &db = databaseOf(p);
        admit(p, r.sql);
        QCborMap body;
        // The answer carries the engine's count of changed rows.
        body.insert(Protocol::Key::Changed, db.execute(r.sql));
        return body;
    }

    ApplyResult apply(const ApplyRequest &r)
    {
        const ProviderDef &p = provider(r.provider);
        JetDatabase &db = databaseOf(p);
        // As in admit, only account providers get the command watch.
        ChangeResolver resolver(db, p.database == ProviderDatabase::Account ? &watch : nullptr);
        return resolver.apply(p, selectOf(p, r.sql), r);
    }

    QCborMap call(const QCborMap &request);
    QVariant connectAct(QVariantList &args);
    QVariant compactDatabase();
    QVariant backupData();
};

QVariant TDatasPrivate::connectAct(QVariantList &args)
{
    // All five arguments must be present, although only the type and the account code are read.
    if (args.size() < 5)
        throw DbError(QStringLiteral("ConnectAct needs DataBaseType, ServerName, DataBaseName, User and Password"));
    const int type = args.at(0).toInt();
    // A non-zero type binds a linked database. A type of 0 selects an account file by code.
    if (type != 0) {
        // an instance already bound stays bound
        if (cn || !linkString.isEmpty())
            return 0;
        // the database is the one the server's link names, whatever the client sent
        DatabaseLink::Result link =
            DatabaseLink::open(ServerFolder::settingsFile(context.programFolder), context.linkOperator);
        // -1 when the server's link settings give no connection string.
        if (link.connectionString.isEmpty())
            return -1;
        accountFile.clear();
        // Every open cursor is dropped when the link takes over.
        cursors.clear();
        // A link that opened at once becomes the connection. Otherwise its string waits for
        // account() to connect on first use.
        if (link.database)
            cn = std::move(link.database);
        else
            linkString = link.connectionString;
        return 0;
    }
    // Index 2 is DataBaseName, read as the account code.
    const QString code = args.at(2).toString();
    // an account code names a folder below data/; nothing else may be reached through it
    if (code.isEmpty() || code.contains(QLatin1Char('/')) || code.contains(QLatin1Char('\\'))
        || code == QLatin1String("..") || code == QLatin1String("."))
        return -1;
    // Once a connection or link is bound, a valid code still answers 0 but changes nothing. Before
    // that, a new code replaces the file path, which account() opens later.
    if (!cn && linkString.isEmpty())
        accountFile = ServerFolder::accountDatabase(context.programFolder, code);
    return 0;
}

QVariant TDatasPrivate::compactDatabase()
{
    // Only a file-based account set can be compacted; a linked one leaves accountFile empty.
    if (accountFile.isEmpty())
        throw DbError(QStringLiteral("没有可压缩的帐套文件 (this account set has no database file to compact)"));
    if (batches->inLongTransaction())
        throw DbError(QStringLiteral("长事务未结束，不能压缩 (a long transaction is open on this connection)"));
    // Cursors and the connection are released first, so nothing of this instance uses the file
    // while Compaction works on it. The next account() call reopens it.
    cursors.clear();
    cn.reset();
    Compaction::compactAccountFile(accountFile);
    return 1;
}

QVariant TDatasPrivate::backupData()
{
    JetDatabase &db = account();
    const QString file = ScriptBackup::save(db.engine(), context.programFolder);
    // An empty file name from ScriptBackup::save is answered as 0, any other name as 1.
    return file.isEmpty() ? 0 : 1;
}

QCborMap TDatasPrivate::call(const QCborMap &request)
{
    // Not const: r.args goes to connectAct by non-const reference and returns to the client in
    // result.args.
    CallRequest r = CallRequest::fromCbor(request);
    // Method names are matched case-insensitively by lower-casing them once here.
    const QString method = r.method.toLower();
    CallResult result;
    if (method == QLatin1String("setfilter")) {
        // the filter is one array argument [query name, expression]
        const QVariant first = r.args.value(0);
        const bool isArray = first.typeId() == QMetaType::QVariantList || first.typeId() == QMetaType::QStringList;
        const QVariantList filter = isArray ? first.toList() : QVariantList();
        if (filter.size() != 2)
            throw DbError(QStringLiteral("SetFilter needs a query name and a filter expression"));
        const QString query = filter.at(0).toString().toLower();
        const QString expression = filter.at(1).toString();
        // A blank expression removes the query's filter; any other expression replaces it.
        if (expression.trimmed().isEmpty())
            filters.remove(query);
        else
            filters.insert(query, expression);
    } else if (method == QLatin1String("getaccounts")) {
        int value = -1;
        try {
            // 0 when the system table has at least one row, -1 when it is empty.
            auto c = system().query(QStringLiteral("select * from Act_LUMOSys"));
            if (c->next())
                value = 0;
        } catch (const DbError &) {
            // an unreadable list counts as an empty one
        }
        result.result = value;
    } else if (method == QLatin1String("connectact")) {
        result.result = connectAct(r.args);
    } else if (method == QLatin1String("getserverdate")) {
        result.result = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    } else if (method == QLatin1String("getserverdatetime")) {
        result.result = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    } else if (method == QLatin1String("gettablenames")) {
        result.result = TableLister::joinedTableNames(account().engine());
    } else if (method == QLatin1String("compactdatabase")) {
        result.result = compactDatabase();
    } else if (method == QLatin1String("backupdata")) {
        result.result = backupData();
    } else if (method == QLatin1String("createaccount")) {
        AccountSets(context.programFolder)
            .create(r.args.value(0).toString(), r.args.value(1).toString(), r.args.value(2).toString());
        result.result = 1;
    } else if (method == QLatin1String("deleteaccount")) {
        // the own account set by the folder ConnectAct chose; a linked one has none below data/
        const QString own = accountFile.isEmpty() ? QString() : QFileInfo(accountFile).dir().dirName();
        AccountSets(context.programFolder).remove(r.args.value(0).toString(), own);
        result.result = 1;
    } else {
        throw DbError(QStringLiteral("Unknown method: %1").arg(r.method));
    }
    // Every known method echoes its arguments back to the client.
    result.args = r.args;
    return result.toCbor();
}

TDatas::TDatas(const ServerContext &context)
    : d(std::make_unique<TDatasPrivate>())
{
    d->context = context;
    // The watch is assigned here because TDatasPrivate's member starts with no log. From now on it
    // logs to the server's statement log.
    d->watch = CommandWatch(context.log);
    // BatchService reaches the databases through this lambda, so they still open on first use. It
    // shares the instance's watch by pointer.
    d->batches = std::make_unique<BatchService>(
        [this](ProviderDatabase which) -> JetDatabase & {
            return which == ProviderDatabase::System ? d->system() : d->account();
        },
        &d->watch, context.log, context.transactionIdleMs);
}

TDatas::~TDatas() = default;

QByteArray TDatas::handle(const QCborMap &request)
{
    // The id is read before dispatch, so even an unknown op gets an error answer carrying the
    // right id.
    const qint64 id = request.value(Protocol::Key::Id).toInteger();
    const QString op = request.value(Protocol::Key::Op).toString();
    return guarded(id, [&]() -> QByteArray {
        if (op == Protocol::Op::Open)
            return d->open(id, request);
        if (op == Protocol::Op::Fetch)
            return d->fetch(id, request);
        if (op == Protocol::Op::Close)
            return answer(id, d->close(request));
        if (op == Protocol::Op::Execute)
            return answer(id, d->execute(request));
        // These ops carry their payload as the frame's raw bytes, which the stream readers in
        // handleBody decode instead of the map.
        if (op == Protocol::Op::Apply || op == Protocol::Op::Batch || op == Protocol::Op::Transaction)
            return handleBody(MessageFrame::bytes(request), id, op);
        if (op == Protocol::Op::Call)
            return answer(id, d->call(request));
        // Create has nothing to set up, so it answers with an empty ok body.
        if (op == Protocol::Op::Create)
            return answer(id, QCborMap());
        throw DbError(QStringLiteral("Unknown operation: %1").arg(op));
    });
}

void TDatas::idle()
{
    // Runs between requests. The previous change set is released first, then the next packet is
    // read ahead, both outside any request's answer time.
    d->spentRequest = ApplyRequest();
    d->spentResult = ApplyResult();
    d->readAhead();
}

QByteArray TDatas::handleBody(QByteArrayView body, qint64 id, const QString &op)
{
    const WallClockMemo readings; // a change set's dates repeat, in its values and in the rows read back
    if (op == Protocol::Op::Apply) {
        return guarded(id, [&] {
            // Request and result are stored in members, not locals, so their destruction waits for
            // idle().
            d->spentRequest = ChangeSetStream::readRequest(body);
            d->spentResult = d->apply(d->spentRequest);
            return ChangeSetStream::answerFrame(id, d->spentResult);
        });
    }
    if (op == Protocol::Op::Batch) {
        return guarded(
            id, [&] { return BatchStream::answerFrame(id, d->batches->batch(BatchStream::readBatchRequest(body))); });
    }
    if (op == Protocol::Op::Transaction) {
        return guarded(id, [&] {
            return BatchStream::answerFrame(id, d->batches->transaction(BatchStream::readTransactionRequest(body)));
        });
    }
    // Any other op falls to the base class's handling.
    return ModuleInstance::handleBody(body, id, op);
}

TDatasBb::TDatasBb(const ServerContext &context)
    : m_context(context)
{
}

QByteArray TDatasBb::handle(const QCborMap &request)
{
    const qint64 id = request.value(Protocol::Key::Id).toInteger();
    const QString op = request.value(Protocol::Key::Op).toString();
    return guarded(id, [&]() -> QByteArray {
        if (op == Protocol::Op::Create)
            return answer(id, QCborMap());
        if (op == Protocol::Op::Call) {
            const CallRequest r = CallRequest::fromCbor(request);
            // SetFilter is the only method known here, and it only echoes its arguments.
            if (r.method.compare(QLatin1String("SetFilter"), Qt::CaseInsensitive) != 0)
                throw DbError(QStringLiteral("Unknown method: %1").arg(r.method));
            // this module publishes no dataset of this edition, so there is no query a filter could act on
            CallResult result;
            result.args = r.args;
            return answer(id, result.toCbor());
        }
        // These dataset ops are refused with the name of the requested provider. Fetch, Close and
        // any other op get the unknown-operation error.
        if (op == Protocol::Op::Open || op == Protocol::Op::Execute || op == Protocol::Op::Apply)
            throw DbError(
                QStringLiteral("Provider not exported: %1").arg(request.value(Protocol::Key::Provider).toString()));
        throw DbError(QStringLiteral("Unknown operation: %1").arg(op));
    });
}
