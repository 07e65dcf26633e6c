#pragma once
// A module instance for transport tests. Op "echo" answers {value, instance, thread, count} (and "pad" bytes when
// asked for); op "throw" throws. It keeps track of which thread made and destroyed each instance and counts the
// requests it answered.
#include "classregistry.h"
#include "moduleinstance.h"

#include <QHash>
#include <QLatin1String>

class FakeModule : public ModuleInstance {
public:
    static constexpr QLatin1String ClassId{"{0D5C8A3E-7F21-4B69-A4E0-3C1B9D6E2F70}"};
    static constexpr QLatin1String ProgramId{"Test.Fake"};
    // in the registry but never written to the registration file
    static constexpr QLatin1String UnlistedClassId{"{6B2E9F14-0C3D-47A8-91B5-E8D7C6A5B403}"};

    struct Life {
        quintptr createdOn = 0;
        quintptr destroyedOn = 0;
    };

    FakeModule();
    ~FakeModule() override;
    QByteArray handle(const QCborMap &request) override;

    static ClassRegistry registry();
    static int live();
    static qint64 handled();
    static QHash<qint64, Life> lives();
    static void resetLives();

private:
    qint64 m_serial;
    qint64 m_count = 0;
};
