/*
 * Exercises the tagged variant Value through its whole life: construction, conversion, assignment,
 * copy, move, comparison and printing. Most tests are tables whose rows hold a value and what it
 * must yield, with a trace naming the row that failed. The conversion table fixes results for
 * narrowing, NaN and unparsable text. The assignment tests cover sources that live inside the
 * value being overwritten.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "foundation/Value.h"

using brim::Value;
using brim::ValueMap;
using brim::ValueMapIntKey;
using brim::ValueVector;
using Type = Value::Type;

namespace {

TEST(ValueTest, ConstructionSetsTheTag) {
    struct Case {
        Value value;
        Type type;
    };
    const Case cases[] = {
        {Value(), Type::NONE},
        {Value(static_cast<unsigned char>(7)), Type::BYTE},
        {Value(7), Type::INTEGER},
        {Value(7.0f), Type::FLOAT},
        {Value(7.0), Type::DOUBLE},
        {Value(true), Type::BOOLEAN},
        {Value("text"), Type::STRING},
        {Value(static_cast<const char*>(nullptr)), Type::STRING},
        {Value(std::string("text")), Type::STRING},
        {Value(ValueVector{}), Type::VECTOR},
        {Value(ValueMap{}), Type::MAP},
        {Value(ValueMapIntKey{}), Type::INT_KEY_MAP},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].value.getType(), cases[i].type);
        EXPECT_EQ(cases[i].value.isNull(), cases[i].type == Type::NONE);
    }
    EXPECT_EQ(Value(static_cast<const char*>(nullptr)).asString(), "");
    // The tag numbers are part of stored data.
    EXPECT_EQ(static_cast<int>(Type::INT_KEY_MAP), 9);
}

TEST(ValueTest, ScalarConversions) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Value value;
        int asByte;
        int asInt;
        // Also the source of the expected float. The NaN row's entry is not compared.
        double asDouble;
        bool asBool;
        // Null skips the text check, as for 1e300, whose digits would fill the row.
        const char* asString;
    };
    // Narrowing to a byte goes through int and keeps the low eight bits: 300 - 256 is 44, -2.9
    // becomes -2 and then 254, and -300.7 becomes -300 and then 212. NaN and 1e300 give the
    // smallest int, whose low byte is 0. Floats print seven decimals and doubles sixteen. Among
    // the string rows only the exact texts "0" and "false" read as false; "False", " 0" and the
    // empty string are true.
    const Case cases[] = {
        {"none", Value(), 0, 0, 0.0, false, ""},
        {"byte 65", Value(static_cast<unsigned char>(65)), 65, 65, 65.0, true, "A"},
        {"byte 200", Value(static_cast<unsigned char>(200)), 200, 200, 200.0, true, "\xC8"},
        {"int 300", Value(300), 44, 300, 300.0, true, "300"},
        {"int -1", Value(-1), 255, -1, -1.0, true, "-1"},
        {"int 0", Value(0), 0, 0, 0.0, false, "0"},
        {"float 2.9", Value(2.9f), 2, 2, 2.9f, true, "2.9000001"},
        {"float -2.9", Value(-2.9f), 254, -2, -2.9f, true, "-2.9000001"},
        {"float 0.1", Value(0.1f), 0, 0, 0.1f, true, "0.1000000"},
        {"float 1.5", Value(1.5f), 1, 1, 1.5, true, "1.5000000"},
        {"float NaN", Value(nan), 0, std::numeric_limits<int>::min(), 0.0, true, "nan"},
        {"double 2.5", Value(2.5), 2, 2, 2.5, true, "2.5000000000000000"},
        {"double -300.7", Value(-300.7), 212, -300, -300.7, true, "-300.6999999999999886"},
        {"double huge", Value(1e300), 0, std::numeric_limits<int>::min(), 1e300, true, nullptr},
        {"true", Value(true), 1, 1, 1.0, true, "true"},
        {"false", Value(false), 0, 0, 0.0, false, "false"},
        {"string 42", Value("42"), 42, 42, 42.0, true, "42"},
        {"string 300x", Value("300x"), 44, 300, 300.0, true, "300x"},
        {"string 3.14159265", Value("3.14159265"), 3, 3, 3.1415926, true, "3.14159265"},
        {"string false", Value("false"), 0, 0, 0.0, false, "false"},
        {"string 0", Value("0"), 0, 0, 0.0, false, "0"},
        {"string False", Value("False"), 0, 0, 0.0, true, "False"},
        {"string no", Value("no"), 0, 0, 0.0, true, "no"},
        {"string space 0", Value(" 0"), 0, 0, 0.0, true, " 0"},
        {"string empty", Value(""), 0, 0, 0.0, true, ""},
        {"vector", Value(ValueVector{Value(1)}), 0, 0, 0.0, false, ""},
        {"map", Value(ValueMap{{"a", Value(1)}}), 0, 0, 0.0, false, ""},
        {"int-key map", Value(ValueMapIntKey{{1, Value(1)}}), 0, 0, 0.0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.asByte(), c.asByte);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        // NaN compares unequal to itself, so this row needs its own check.
        if (std::isnan(c.value.asDouble())) {
            EXPECT_TRUE(std::isnan(c.value.asFloat()));
        } else {
            EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
            EXPECT_FLOAT_EQ(c.value.asFloat(), static_cast<float>(c.asDouble));
        }
        EXPECT_EQ(c.value.asBool(), c.asBool);
        if (c.asString) {
            EXPECT_EQ(c.value.asString(), c.asString);
        }
    }
}

TEST(ValueTest, StringReadsAsNumberThroughTheSevenDecimalReader) {
    // 3.14159265 is cut to 3.1415926 before it is read.
    EXPECT_DOUBLE_EQ(Value("3.14159265").asDouble(), 3.1415926);
    EXPECT_EQ(Value("3.14159265").asFloat(), static_cast<float>(3.1415926));
}

// Covers both assignment paths: string to string and vector to vector keep the tag, while the
// others change it. The second vector must replace the first rather than append to it, hence size
// 1.
TEST(ValueTest, ReassigningSameKindKeepsValueAndSwitchingKindReplacesIt) {
    Value v("first");
    v = std::string("second");
    EXPECT_EQ(v.asString(), "second");
    v = 5;
    EXPECT_EQ(v.getType(), Type::INTEGER);
    v = ValueVector{Value(1), Value(2)};
    v = ValueVector{Value(3)};
    ASSERT_EQ(v.asValueVector().size(), 1u);
    EXPECT_EQ(v.asValueVector()[0].asInt(), 3);
    v.clear();
    EXPECT_TRUE(v.isNull());
}

TEST(ValueTest, CopiesAreDeep) {
    Value original(ValueMap{{"list", Value(ValueVector{Value("a")})}});
    Value copy(original);
    // Changes an element two containers down, so a copy that shared either the map or the list
    // would show the change in the original.
    copy.asValueMap()["list"].asValueVector()[0] = "changed";
    EXPECT_EQ(original.asValueMap().at("list").asValueVector()[0].asString(), "a");

    Value assigned;
    assigned = original;
    EXPECT_EQ(assigned, original);
    assigned = assigned;  // self-assignment keeps the content
    EXPECT_EQ(assigned.asValueMap().size(), 1u);
}

TEST(ValueTest, MoveLeavesSourceEmpty) {
    Value source(ValueVector{Value(1), Value(2)});
    Value moved(std::move(source));
    // A moved-from Value is promised to be empty, which is more than the standard library promises
    // for its own types. Move assignment below must keep the same promise while it discards the
    // target's old string.
    EXPECT_TRUE(source.isNull());
    EXPECT_EQ(moved.asValueVector().size(), 2u);

    Value target("old");
    target = std::move(moved);
    EXPECT_TRUE(moved.isNull());
    EXPECT_EQ(target.asValueVector().size(), 2u);
}

// Unwrapping a value into itself is a common pattern with plist data; the
// child lives inside the value being assigned.
TEST(ValueTest, AssigningAPartOfTheValueToItself) {
    Value v(ValueMap{{"child", Value(ValueVector{Value(1), Value("two")})}});
    // The right side is a reference into v's own map. Assignment has to take the child's content
    // before it frees the map, or it would read destroyed memory.
    v = v.asValueMap()["child"];
    ASSERT_EQ(v.getType(), Type::VECTOR);
    EXPECT_EQ(v.asValueVector()[1].asString(), "two");

    v = v.asValueVector()[0];
    EXPECT_EQ(v.asInt(), 1);

    Value w(ValueVector{Value(ValueVector{Value(3)})});
    // Assigns a bare ValueVector rather than a Value, so this overload must also cope with a
    // source owned by w.
    w = w.asValueVector()[0].asValueVector();
    ASSERT_EQ(w.asValueVector().size(), 1u);
    EXPECT_EQ(w.asValueVector()[0].asInt(), 3);

    Value m(ValueMap{{"inner", Value(ValueMap{{"k", Value(4)}})}});
    // The same hazard for move assignment: the inner map must be taken out before the outer one is
    // destroyed.
    m = std::move(m.asValueMap()["inner"]);
    EXPECT_EQ(m.asValueMap().at("k").asInt(), 4);
}

TEST(ValueTest, Equality) {
    struct Case {
        const char* name;
        Value left;
        Value right;
        bool equal;
    };
    // 1.0f + 1e-7f rounds to the next float, about 1.19e-7 away, and still counts as equal; adding
    // 2e-7f lands two steps away and does not. Doubles use a similarly coarse absolute tolerance:
    // 1e-7 matches 0 and 2e-7 does not. Vectors must agree in length, but maps only need every
    // entry of the left found equal in the right, so swapping a subset and its superset changes
    // the answer.
    const Case cases[] = {
        {"none", Value(), Value(), true},
        {"different kinds", Value(1), Value(1.0f), false},
        {"int", Value(3), Value(3), true},
        {"byte differs", Value(static_cast<unsigned char>(1)), Value(static_cast<unsigned char>(2)), false},
        {"float within epsilon", Value(1.0f), Value(1.0f + 1e-7f), true},
        {"float beyond epsilon", Value(1.0f), Value(1.0f + 2e-7f), false},
        {"double within epsilon", Value(0.0), Value(1e-7), true},
        {"double beyond epsilon", Value(0.0), Value(2e-7), false},
        {"string", Value("a"), Value("a"), true},
        {"vector prefix", Value(ValueVector{Value(1)}), Value(ValueVector{Value(1), Value(2)}), false},
        {"vector equal", Value(ValueVector{Value(1), Value("x")}), Value(ValueVector{Value(1), Value("x")}), true},
        {"map subset", Value(ValueMap{{"a", Value(1)}}), Value(ValueMap{{"a", Value(1)}, {"b", Value(2)}}), true},
        {"map superset", Value(ValueMap{{"a", Value(1)}, {"b", Value(2)}}), Value(ValueMap{{"a", Value(1)}}), false},
        {"map value differs", Value(ValueMap{{"a", Value(1)}}), Value(ValueMap{{"a", Value(2)}}), false},
        {"int-key map subset", Value(ValueMapIntKey{{1, Value(1)}}),
         Value(ValueMapIntKey{{1, Value(1)}, {2, Value(2)}}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.left == c.right, c.equal);
        EXPECT_EQ(c.left != c.right, !c.equal);
    }
}

TEST(ValueTest, Description) {
    struct Case {
        const char* name;
        Value value;
        const char* text;
    };
    // The text opens and closes with a newline, and each nesting level adds one tab. A nested
    // container starts on the line after its index, and an empty Value prints nothing after its
    // own. Maps hold one entry here, so iteration order cannot affect the text.
    const Case cases[] = {
        {"none", Value(), "\n\n"},
        {"int", Value(5), "\n5\n"},
        {"map", Value(ValueMap{{"a", Value(1)}}), "\n{\n\ta: 1\n}\n"},
        {"int-key map", Value(ValueMapIntKey{{3, Value("x")}}), "\n{\n\t3: x\n}\n"},
        {"nested vector", Value(ValueVector{Value(ValueVector{Value(true)})}),
         "\n[\n\t0: \n\t[\n\t\t0: true\n\t]\n]\n"},
        {"vector of two", Value(ValueVector{Value(1), Value()}), "\n[\n\t0: 1\n\t1: \n]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.getDescription(), c.text);
    }
}

TEST(ValueTest, NullConstantsAreEmpty) {
    EXPECT_TRUE(Value::Null.isNull());
    EXPECT_TRUE(brim::ValueVectorNull.empty());
    EXPECT_TRUE(brim::ValueMapNull.empty());
    EXPECT_TRUE(brim::ValueMapIntKeyNull.empty());
}

}  // namespace
