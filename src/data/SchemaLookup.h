#pragma once

namespace fb {
class Transaction;
}

namespace data {

// What the connection adds beside the described schema is made only when the catalogue lacks it.
enum class SchemaObject { Table, Trigger, ActiveTrigger, Constraint };

bool schemaHas(fb::Transaction &tr, SchemaObject kind, const char *name);

} // namespace data
