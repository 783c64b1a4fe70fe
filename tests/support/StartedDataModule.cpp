/*
 * Starts a data module for tests: reporter, database and program-end hook are in place before
 * DataModuleCreate runs, and a failed start aborts the test program.
 */
#include "TestFolder.h"

#include "MessageBox.h"
#include "TDm.h"

#include <QtGlobal>

void reportThroughMessageBoxes(TDm &dm)
{
    dm.setReporter(&MessageBox::notice);
}

StartedDataModule::StartedDataModule()
    : m_dm(std::make_unique<TDm>(folder.paths()))
{
    reportThroughMessageBoxes(*m_dm);
    folder.createDatabase();
    m_dm->setProgramEnd([](int) { qFatal("the program was ended"); });
    if (!m_dm->DataModuleCreate())
        qFatal("the data module did not start");
}

StartedDataModule::~StartedDataModule() = default;
