#pragma once

#include <functional>
#include <initializer_list>

namespace fb {
class Attachment;
class Transaction;
} // namespace fb

namespace data {

// What the connection adds beside the described schema is made only when the catalogue lacks it.
enum class SchemaObject { Table, Trigger, ActiveTrigger, Constraint };

bool schemaHas(fb::Transaction &tr, SchemaObject kind, const char *name);

// Runs a step of the connect that a server may refuse (its owner keeps the objects to himself): the
// program then goes on without what the step adds, the failure logged after `failure`. A lost
// connection is thrown.
void atConnect(const char *failure, const std::function<void()> &step);

// A table the connection adds: its name and the statement that makes it, "%1" standing for the name.
struct AddedTable
{
    const char *name;
    const char *create;
};

// Makes, in one transaction, each of the tables the catalogue lacks. A database whose owner keeps its
// objects to himself stays as it is (warned as `what`): what reads the tables then does without them.
// A lost connection is thrown.
void addMissingTables(fb::Attachment &db, std::initializer_list<AddedTable> tables, const char *what);

} // namespace data
