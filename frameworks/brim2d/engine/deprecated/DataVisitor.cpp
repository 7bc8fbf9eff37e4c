/*
 * Default visits for the box and container kinds: each passes its object on as a plain Ref, a
 * conversion that needs the full class definitions included here, since the header only declares
 * the names.
 */
#include "deprecated/DataVisitor.h"

#include "deprecated/DeprecatedArray.h"
#include "deprecated/DeprecatedBoxes.h"
#include "deprecated/DeprecatedDictionary.h"
#include "deprecated/DeprecatedString.h"

namespace brim {

void DataVisitor::visit(const __Bool* value) { visitObject(value); }
void DataVisitor::visit(const __Integer* value) { visitObject(value); }
void DataVisitor::visit(const __Float* value) { visitObject(value); }
void DataVisitor::visit(const __Double* value) { visitObject(value); }
void DataVisitor::visit(const __String* value) { visitObject(value); }
void DataVisitor::visit(const __Array* value) { visitObject(value); }
void DataVisitor::visit(const __Dictionary* value) { visitObject(value); }

}  // namespace brim
