/*
 * Checks the array, list and map containers through growth, insertion, removal and iteration. The
 * array and list tests follow small sequences whose contents can be worked out by hand, each step
 * building on the state the last one left. The large map test instead applies the same random
 * operations to a std::map and compares the two at the end.
 */
#include "platform/mfc/core/Containers.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

TEST(CArrayTest, GrowsKeepingElementsAndRemovesRanges)
{
    CDWordArray a;
    for (DWORD i = 0; i < 1000; ++i)
        EXPECT_EQ(a.Add(i), static_cast<INT_PTR>(i));
    ASSERT_EQ(a.GetSize(), 1000);
    for (DWORD i = 0; i < 1000; ++i)
        ASSERT_EQ(a[i], i);

    // After the first removal a[i] is i + 1. Removing five from index 10 drops the values 11 to
    // 15, and the last call drops 999, so 1000 - 1 - 5 - 1 = 993 remain.
    a.RemoveAt(0);
    a.RemoveAt(10, 5);
    a.RemoveAt(a.GetUpperBound());
    ASSERT_EQ(a.GetSize(), 993);
    EXPECT_EQ(a[0], 1u);
    EXPECT_EQ(a[9], 10u);
    EXPECT_EQ(a[10], 16u);
    EXPECT_EQ(a[a.GetUpperBound()], 998u);

    a.SetSize(3);
    EXPECT_EQ(a.GetSize(), 3);
    // Index 4 held 5 before the array shrank, so growing again must clear the slot and not bring
    // the old value back.
    a.SetSize(5);
    EXPECT_EQ(a[4], 0u);  // new elements are zeroed
    a.SetAtGrow(9, 7);
    EXPECT_EQ(a.GetSize(), 10);
    EXPECT_EQ(a[9], 7u);
    // Two copies go to indexes 1 and 2, which moves the old a[1], a 2, to index 3.
    a.InsertAt(1, 55, 2);
    EXPECT_EQ(a.GetSize(), 12);
    EXPECT_EQ(a[1], 55u);
    EXPECT_EQ(a[3], 2u);
    // Index 20 lies past the 12 elements, so the array first grows up to it and ends with 21.
    a.InsertAt(20, 9);
    EXPECT_EQ(a.GetSize(), 21);
    EXPECT_EQ(a[20], 9u);
}

TEST(CArrayTest, CopiesStringsAndAppends)
{
    CStringArray a, b;
    a.Add("one");
    a.Add(CString("two"));
    b.Copy(a);
    b.Append(a);
    ASSERT_EQ(b.GetSize(), 4);
    EXPECT_EQ(b[3], "two");
    b.RemoveAll();
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(a.GetSize(), 2);
}

TEST(CListTest, KeepsOrderThroughInsertsAndRemovals)
{
    CList<int, int> list;
    list.AddTail(2);
    list.AddHead(1);
    // The position of 3 stays usable while neighbours are inserted on both sides of it.
    POSITION three = list.AddTail(3);
    list.InsertBefore(three, 25);
    list.InsertAfter(three, 4);
    EXPECT_EQ(list.GetCount(), 5);

    std::vector<int> seen;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        seen.push_back(list.GetNext(pos));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 25, 3, 4}));

    list.RemoveAt(list.Find(25));
    EXPECT_EQ(list.RemoveHead(), 1);
    EXPECT_EQ(list.RemoveTail(), 4);
    EXPECT_EQ(list.GetHead(), 2);
    EXPECT_EQ(list.GetTail(), 3);
    EXPECT_EQ(list.GetAt(list.FindIndex(1)), 3);
    EXPECT_EQ(list.FindIndex(2), nullptr);
    EXPECT_EQ(list.Find(99), nullptr);

    std::vector<int> backwards;
    for (POSITION pos = list.GetTailPosition(); pos;)
        backwards.push_back(list.GetPrev(pos));
    EXPECT_EQ(backwards, (std::vector<int>{3, 2}));
}

TEST(CMapTest, LookupsStayRightAfterManyInsertsAndRemovals)
{
    CMapStringToPtr map;
    std::map<std::string, INT_PTR> model;
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 rng(7);
    for (int step = 0; step < 20000; ++step) {
        const std::string key = "k" + std::to_string(rng() % 3000);
        if (rng() % 3 == 0) {
            EXPECT_EQ(map.RemoveKey(key.c_str()), model.erase(key) == 1 ? TRUE : FALSE);
        } else {
            // The step number is stored as the pointer value and is not dereferenced. Step 0 would
            // be a null pointer, so presence has to be judged by Lookup's result, not by the
            // value.
            map.SetAt(key.c_str(), reinterpret_cast<void*>(static_cast<INT_PTR>(step)));
            model[key] = step;
        }
    }
    ASSERT_EQ(map.GetCount(), static_cast<INT_PTR>(model.size()));
    for (int k = 0; k < 3000; ++k) {
        const std::string key = "k" + std::to_string(k);
        void* value = nullptr;
        const auto it = model.find(key);
        ASSERT_EQ(map.Lookup(key.c_str(), value), it != model.end() ? TRUE : FALSE) << key;
        if (it != model.end()) {
            EXPECT_EQ(reinterpret_cast<INT_PTR>(value), it->second);
        }
    }

    // Walking the map visits every entry exactly once.
    std::map<std::string, INT_PTR> walked;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        CString key;
        void* value;
        map.GetNextAssoc(pos, key, value);
        // emplace reports false for a key already walked, which catches an entry visited twice;
        // the comparison with the model catches one left out.
        EXPECT_TRUE(walked.emplace(key.str(), reinterpret_cast<INT_PTR>(value)).second);
    }
    EXPECT_EQ(walked, model);

    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(CMapTest, IntegerAndPointerKeys)
{
    CMap<int, int, CString, const char*> names;
    names[3] = "three";
    names.SetAt(-1, "minus one");
    // operator[] yields the stored element itself, so the append is seen by the later Lookup.
    names[3] += "!";
    CString got;
    EXPECT_TRUE(names.Lookup(3, got));
    EXPECT_EQ(got, "three!");
    EXPECT_TRUE(names.Lookup(-1, got));
    EXPECT_FALSE(names.Lookup(4, got));

    int a = 0, b = 0;
    CMapPtrToPtr ptrs;
    ptrs[&a] = &b;
    void* value = nullptr;
    EXPECT_TRUE(ptrs.Lookup(&a, value));
    EXPECT_EQ(value, &b);
    EXPECT_FALSE(ptrs.Lookup(&b, value));
}
