// A binary scene's trigger records written out as the JSON form's
// "Triggers" array, for the script engine, which reads only JSON.
#include <cmath>
#include <cstring>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "editors/brimstudio/StudioBinaryReader.h"
#include "editors/brimstudio/StudioBinaryValues.h"
#include "editors/brimstudio/TriggerMng.h"

namespace brim::brimstudio {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Walks a record's node tree depth first and streams it straight into the writer, so the output
// follows the order of the children in the file. Child names it does not know are dropped. Both
// the reader and the writer are borrowed and must outlive this object.
class TriggerRecordWriter {
public:
    TriggerRecordWriter(const StudioBinaryReader& reader, Writer& writer) : _reader(reader), _writer(writer) {}

    void writeTrigger(const StudioBinaryNode& record)
    {
        _writer.StartObject();
        for (const StudioBinaryNode& child : children(record)) {
            // An id without text is left out together with its key, since a key with no value
            // after it would break the object.
            if (is(child, "id") && hasText(child)) {
                _writer.Key("id");
                _writer.Int(studiobinary::toInt(text(child)));
            } else if (is(child, "conditions") || is(child, "actions")) {
                _writer.Key(child.getName(_reader));
                writeArray(child, [this](const StudioBinaryNode& element) { writeClassEntry(element); });
            } else if (is(child, "events")) {
                _writer.Key("events");
                writeArray(child, [this](const StudioBinaryNode& element) { writeEvent(element); });
            }
        }
        _writer.EndObject();
    }

private:
    studiobinary::NodeChildren children(const StudioBinaryNode& node) const
    {
        return studiobinary::childrenOf(_reader, &node);
    }
    bool is(const StudioBinaryNode& node, const char* name) const
    {
        return std::strcmp(node.getName(_reader), name) == 0;
    }
    const char* text(const StudioBinaryNode& node) const { return node.getValue(_reader); }
    bool hasText(const StudioBinaryNode& node) const { return text(node)[0] != '\0'; }

    // Writes just the array value, so the caller must have written its key first. An array node
    // without children gives [], and an element callback that writes nothing leaves no gap.
    template <class WriteElement>
    void writeArray(const StudioBinaryNode& array, WriteElement writeElement)
    {
        _writer.StartArray();
        for (const StudioBinaryNode& element : children(array)) writeElement(element);
        _writer.EndArray();
    }

    void writeClassEntry(const StudioBinaryNode& entry)
    {
        _writer.StartObject();
        for (const StudioBinaryNode& child : children(entry)) {
            if (is(child, "classname") && hasText(child)) {
                _writer.Key("classname");
                _writer.String(text(child));
            } else if (is(child, "dataitems")) {
                _writer.Key("dataitems");
                writeArray(child, [this](const StudioBinaryNode& item) { writeDataItem(item); });
            }
        }
        _writer.EndObject();
    }

    // A child not named "key" is taken as the value, whatever its name is. Children "key" = "Tag"
    // and "value" = "12" of a non-string type give {"key":"Tag","value":12}; a child with empty
    // text is skipped along with its key.
    void writeDataItem(const StudioBinaryNode& item)
    {
        _writer.StartObject();
        for (const StudioBinaryNode& child : children(item)) {
            if (!hasText(child)) continue;
            if (is(child, "key")) {
                _writer.Key("key");
                _writer.String(text(child));
            } else {
                _writer.Key("value");
                writeValue(child);
            }
        }
        _writer.EndObject();
    }

    // Numbers come as text: one that reads as a whole number is written as
    // an integer, any other as a float. JSON has no infinity or NaN, so such
    // a text is written as its integer reading.
    void writeValue(const StudioBinaryNode& value)
    {
        // The node's type tag uses rapidjson's type numbers. Testing it first keeps a string such
        // as "12" a string instead of turning it into the number 12.
        if (value.getType(_reader) == rapidjson::kStringType) {
            _writer.String(text(value));
            return;
        }
        const int whole = studiobinary::toInt(text(value));
        const double number = utils::atof(text(value));
        // "3.0" differs from 3 by nothing and is written as 3, while "2.5" is half away from a
        // whole number and is written as 2.5. The finite test comes first because rapidjson's
        // writer refuses infinity and NaN by default, which would leave the key without a value.
        if (!std::isfinite(number) || std::fabs(whole - number) < 1e-7) {
            _writer.Int(whole);
        } else {
            _writer.Double(number);
        }
    }

    void writeEvent(const StudioBinaryNode& event)
    {
        // The id counts only as the first child. The checks run before StartObject so that an
        // event without a usable id adds nothing to the array, not even an empty object.
        const StudioBinaryNode* id = studiobinary::childAt(_reader, &event, 0);
        if (!id || !is(*id, "id") || !hasText(*id)) return;
        _writer.StartObject();
        _writer.Key("id");
        _writer.Int(studiobinary::toInt(text(*id)));
        _writer.EndObject();
    }

    const StudioBinaryReader& _reader;
    Writer& _writer;
};

}  // namespace

std::string triggerRecordsToJson(const StudioBinaryReader& container, const StudioBinaryNode& triggers)
{
    rapidjson::StringBuffer text;
    Writer writer(text);
    TriggerRecordWriter records(container, writer);
    writer.StartArray();
    for (const StudioBinaryNode& record : studiobinary::childrenOf(container, &triggers)) records.writeTrigger(record);
    writer.EndArray();
    // The text is copied into the returned string before the local buffer goes away. A node
    // without trigger records gives "[]".
    return text.GetString();
}

}  // namespace brim::brimstudio
