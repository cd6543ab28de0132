#pragma once

// The patient store needs Qt's plugin loader, which works inside a
// QCoreApplication only; and each store test gets a scratch folder.
#include "cli/ScratchFolder.h"
#include "history/PatientRecord.h"

#include <QCoreApplication>

#include <string>

namespace valto {

// One application for the whole test program, never destroyed.
inline void EnsureQtApplication()
{
    static int argc = 1;
    static char name[] = "valto_history_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

class StoreTest : public cli::ScratchFolderTest {
protected:
    StoreTest() : ScratchFolderTest("valto-history") {}
    void SetUp() override
    {
        EnsureQtApplication();
        ScratchFolderTest::SetUp();
    }
    std::string Db(const std::string& name = "histo.db") const { return Path(name).string(); }
};

// A record with its identifier and name; everything else as a new one.
inline PatientRecord Patient(const std::string& id, const std::string& name = "Ana")
{
    PatientRecord record;
    record.Set("ID", id);
    record.Set("Nombre", name);
    return record;
}

}  // namespace valto
