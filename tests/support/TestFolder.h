#pragma once

#include "AppPaths.h"

#include <QTemporaryDir>
#include <memory>

namespace fb {
class Attachment;
}

// A temporary installation: <tmp>/program (the program folder, with its private Firebird root and
// installation settings) and <tmp>/Data beside it. The database is made on request by the program's
// own creation path.
class TestFolder
{
public:
    TestFolder();
    ~TestFolder();

    const core::AppPaths &paths() const { return *m_paths; }
    QString root() const { return m_dir.path(); }
    // Puts a new database in place, made as a first start makes it (built-in script).
    void createDatabase();
    // A connection of the test's own, to look into the database.
    std::unique_ptr<fb::Attachment> attach() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<core::AppPaths> m_paths;
};

class TDm;

// Shows what a data module reports through the scripted message boxes, as the program does.
void reportThroughMessageBoxes(TDm &dm);

// A data module started the way the program starts it, on a fresh database of its own. Ending the
// program from inside it fails the test.
class StartedDataModule
{
public:
    StartedDataModule();
    ~StartedDataModule();

    TestFolder folder;
    TDm &dm() { return *m_dm; }

private:
    std::unique_ptr<TDm> m_dm;
};
