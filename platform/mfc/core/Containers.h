// The MFC collection templates and their typed names:
//   CArray<T, ARG>      growable array (CByteArray, CDWordArray, CPtrArray, CStringArray ...)
//   CList<T, ARG>       doubly linked list walked by POSITION (CPtrList, CStringList)
//   CMap<K, AK, V, AV>  hash map walked by POSITION (CMapStringToPtr, CMapPtrToPtr ...)
// Indexes out of range are programming errors and assert; nothing throws.
#pragma once

#include "platform/mfc/core/CString.h"
#include "platform/mfc/core/Types.h"

#include <cassert>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------
// CArray
// ---------------------------------------------------------------------------
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
public:
    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    // Is -1 for an empty array, so a loop up to and including it does not run.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    BOOL IsEmpty() const { return m_data.empty(); }

    // New elements are value-initialised. nGrowBy is accepted for
    // compatibility; growth is amortised either way.
    void SetSize(INT_PTR newSize, INT_PTR nGrowBy = -1)
    {
        (void)nGrowBy;
        assert(newSize >= 0 && "CArray::SetSize with a negative size");
        m_data.resize(static_cast<std::size_t>(newSize < 0 ? 0 : newSize));
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() { m_data.clear(); }

    const TYPE& GetAt(INT_PTR i) const { return m_data[Checked(i)]; }
    void SetAt(INT_PTR i, ARG_TYPE value) { m_data[Checked(i)] = value; }
    TYPE& ElementAt(INT_PTR i) { return m_data[Checked(i)]; }
    const TYPE& operator[](INT_PTR i) const { return GetAt(i); }
    TYPE& operator[](INT_PTR i) { return ElementAt(i); }
    const TYPE* GetData() const { return m_data.data(); }
    TYPE* GetData() { return m_data.data(); }

    void SetAtGrow(INT_PTR i, ARG_TYPE value)
    {
        assert(i >= 0 && "CArray::SetAtGrow with a negative index");
        // Setting index 5 in an array of 3 resizes it to 6; elements 3 and 4 are
        // value-initialised.
        if (i >= GetSize())
            SetSize(i + 1);
        m_data[static_cast<std::size_t>(i)] = value;
    }
    INT_PTR Add(ARG_TYPE value)
    {
        // Converts the argument to the element type first, such as const char* to CString in
        // CStringArray. The result is the index of the new last element.
        m_data.push_back(TYPE(value));
        return GetUpperBound();
    }
    INT_PTR Append(const CArray& src)
    {
        const INT_PTR old = GetSize();
        m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
        return old;
    }
    void Copy(const CArray& src)
    {
        if (this != &src)
            m_data = src.m_data;
    }
    // Inserting past the end grows the array first, as MFC does.
    void InsertAt(INT_PTR i, ARG_TYPE value, INT_PTR count = 1)
    {
        assert(i >= 0 && count >= 0 && "CArray::InsertAt with a negative argument");
        if (i < 0 || count <= 0)
            return;
        // Inserting at 5 into an array of 2 first fills 2 to 4 with value-initialised elements, so
        // the new one lands at 5.
        if (i > GetSize())
            SetSize(i);
        m_data.insert(m_data.begin() + i, static_cast<std::size_t>(count), TYPE(value));
    }
    void RemoveAt(INT_PTR i, INT_PTR count = 1)
    {
        // The range must lie wholly inside the array; one that sticks out is not cut short but
        // removes nothing.
        assert(i >= 0 && count >= 0 && i + count <= GetSize() && "CArray::RemoveAt out of range");
        if (i < 0 || count <= 0 || i + count > GetSize())
            return;
        m_data.erase(m_data.begin() + i, m_data.begin() + i + count);
    }

private:
    std::size_t Checked(INT_PTR i) const
    {
        assert(i >= 0 && i < GetSize() && "CArray index out of range");
        return static_cast<std::size_t>(i);
    }
    std::vector<TYPE> m_data;
};

typedef CArray<BYTE, BYTE> CByteArray;
typedef CArray<WORD, WORD> CWordArray;
typedef CArray<DWORD, DWORD> CDWordArray;
typedef CArray<UINT, UINT> CUIntArray;
typedef CArray<void*, void*> CPtrArray;
// Text is passed as const char* but stored as CString, so each element owns a copy, and text
// passed from a CString ends at its first NUL.
typedef CArray<CString, const char*> CStringArray;

// ---------------------------------------------------------------------------
// CList
// ---------------------------------------------------------------------------
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList {
    // Inherits PositionTag so that a node's address can serve as a POSITION: Pos converts it
    // implicitly and At casts it back. A POSITION therefore stays valid until its own node is
    // removed, whatever happens to the others.
    struct Node : PositionTag {
        Node* prev;
        Node* next;
        TYPE data;
        Node(Node* p, Node* n, ARG_TYPE value) : prev(p), next(n), data(value) {}
    };

public:
    CList() = default;
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    ~CList() { RemoveAll(); }

    INT_PTR GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }

    TYPE& GetHead() { assert(m_head); return m_head->data; }
    const TYPE& GetHead() const { assert(m_head); return m_head->data; }
    TYPE& GetTail() { assert(m_tail); return m_tail->data; }
    const TYPE& GetTail() const { assert(m_tail); return m_tail->data; }

    // On an empty list m_head is null, which InsertBefore takes to mean the head, so the first
    // node becomes both head and tail.
    POSITION AddHead(ARG_TYPE value) { return InsertBefore(Pos(m_head), value); }
    POSITION AddTail(ARG_TYPE value) { return InsertAfter(Pos(m_tail), value); }
    TYPE RemoveHead()
    {
        assert(m_head && "CList::RemoveHead on an empty list");
        // The value is copied out before RemoveAt deletes the node that holds it.
        TYPE value = m_head->data;
        RemoveAt(Pos(m_head));
        return value;
    }
    TYPE RemoveTail()
    {
        assert(m_tail && "CList::RemoveTail on an empty list");
        TYPE value = m_tail->data;
        RemoveAt(Pos(m_tail));
        return value;
    }
    void RemoveAll()
    {
        while (m_head) {
            Node* next = m_head->next;
            delete m_head;
            m_head = next;
        }
        m_tail = nullptr;
        m_count = 0;
    }

    POSITION GetHeadPosition() const { return Pos(m_head); }
    POSITION GetTailPosition() const { return Pos(m_tail); }
    // Returns the element at pos and moves pos to the next (or previous) one.
    TYPE& GetNext(POSITION& pos) { Node* n = At(pos); pos = Pos(n->next); return n->data; }
    const TYPE& GetNext(POSITION& pos) const { Node* n = At(pos); pos = Pos(n->next); return n->data; }
    // pos has already moved on when the element is returned, so a walk may remove that element by
    // a position saved before the call.
    TYPE& GetPrev(POSITION& pos) { Node* n = At(pos); pos = Pos(n->prev); return n->data; }
    const TYPE& GetPrev(POSITION& pos) const { Node* n = At(pos); pos = Pos(n->prev); return n->data; }
    TYPE& GetAt(POSITION pos) { return At(pos)->data; }
    const TYPE& GetAt(POSITION pos) const { return At(pos)->data; }
    void SetAt(POSITION pos, ARG_TYPE value) { At(pos)->data = value; }

    // A null position inserts at the head (before) or the tail (after).
    POSITION InsertBefore(POSITION pos, ARG_TYPE value)
    {
        Node* at = pos ? At(pos) : m_head;
        Node* node = new Node(at ? at->prev : nullptr, at, value);
        Link(node);
        return Pos(node);
    }
    POSITION InsertAfter(POSITION pos, ARG_TYPE value)
    {
        Node* at = pos ? At(pos) : m_tail;
        Node* node = new Node(at, at ? at->next : nullptr, value);
        Link(node);
        return Pos(node);
    }
    void RemoveAt(POSITION pos)
    {
        // A missing neighbour means the node is at that end, so m_head or m_tail takes over the
        // link instead. pos must not be used afterwards.
        Node* node = At(pos);
        (node->prev ? node->prev->next : m_head) = node->next;
        (node->next ? node->next->prev : m_tail) = node->prev;
        delete node;
        --m_count;
    }

    POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const
    {
        // The search begins after startAfter, not at it, so passing the previous result finds the
        // next duplicate. Null searches from the head.
        for (Node* n = startAfter ? At(startAfter)->next : m_head; n; n = n->next)
            if (n->data == value)
                return Pos(n);
        return nullptr;
    }
    POSITION FindIndex(INT_PTR index) const
    {
        if (index < 0 || index >= m_count)
            return nullptr;
        Node* n = m_head;
        while (index-- > 0)
            n = n->next;
        return Pos(n);
    }

private:
    static POSITION Pos(Node* node) { return node; }
    static Node* At(POSITION pos)
    {
        assert(pos && "CList used with a null POSITION");
        return static_cast<Node*>(pos);
    }
    // Relies on prev and next being set in the node already; a null one makes it the new head or
    // tail.
    void Link(Node* node)
    {
        (node->prev ? node->prev->next : m_head) = node;
        (node->next ? node->next->prev : m_tail) = node;
        ++m_count;
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    INT_PTR m_count = 0;
};

typedef CList<void*, void*> CPtrList;
typedef CList<CString, const char*> CStringList;

// ---------------------------------------------------------------------------
// CMap
// ---------------------------------------------------------------------------

// Hash of a key; overloaded for the key kinds the typed maps use.
template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key)
{
    // The low four bits are dropped, so numeric keys 32 to 47 share hash 2 and one bucket chain,
    // where the key comparison tells them apart.
    if constexpr (std::is_pointer_v<ARG_KEY>)
        return static_cast<UINT>(reinterpret_cast<UINT_PTR>(key) >> 4);
    else
        return static_cast<UINT>(static_cast<ULONGLONG>(key) >> 4);
}
// A plain function is preferred to the template for const char*, so strings are hashed by content
// and not by address.
inline UINT HashKey(const char* key)
{
    UINT hash = 0;
    // Each step multiplies by 33 and adds the byte, wrapping on overflow: "ab" gives 97 * 33 + 98
    // = 3299. A null key hashes to 0 like an empty one.
    for (; key && *key; ++key)
        hash = (hash << 5) + hash + static_cast<unsigned char>(*key);
    return hash;
}
inline UINT HashKey(const CString& key) { return HashKey(key.GetString()); }

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap {
    struct Node : PositionTag {
        Node* next;
        // Kept so that Rehash and GetNextAssoc can find the bucket without hashing the key again,
        // and lookups can skip unequal keys cheaply.
        UINT hash;
        KEY key;
        VALUE value;
        Node(Node* n, UINT h, ARG_KEY k) : next(n), hash(h), key(k), value() {}
    };

public:
    explicit CMap(INT_PTR blockSize = 10) { (void)blockSize; }
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;
    ~CMap() { RemoveAll(); }

    INT_PTR GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }

    // Sets the number of buckets; only honoured while the map is empty.
    void InitHashTable(UINT hashSize)
    {
        // Replacing the buckets of a filled map would lose its nodes. Zero is ignored because
        // bucket indexes are taken modulo the bucket count.
        if (m_count == 0 && hashSize > 0)
            m_buckets.assign(hashSize, nullptr);
    }

    BOOL Lookup(ARG_KEY key, VALUE& value) const
    {
        const Node* node = Find(key);
        // A missing key leaves value as it was and adds nothing, unlike operator[].
        if (!node)
            return FALSE;
        value = node->value;
        return TRUE;
    }
    VALUE& operator[](ARG_KEY key)
    {
        if (Node* node = Find(key))
            return node->value;
        // A missing key is added with a value-initialised value, so merely reading through this
        // operator can grow the map.
        return Insert(key)->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE value) { (*this)[key] = value; }
    BOOL RemoveKey(ARG_KEY key)
    {
        if (m_buckets.empty())
            return FALSE;
        const UINT hash = HashKey(key);
        // link is the address of the pointer leading to the current node, a bucket slot or a next
        // field, so the first node needs no special case when unlinked.
        for (Node** link = &m_buckets[hash % m_buckets.size()]; *link; link = &(*link)->next) {
            if ((*link)->hash == hash && (*link)->key == key) {
                Node* dead = *link;
                *link = dead->next;
                delete dead;
                --m_count;
                return TRUE;
            }
        }
        return FALSE;
    }
    void RemoveAll()
    {
        for (Node*& head : m_buckets) {
            while (head) {
                Node* next = head->next;
                delete head;
                head = next;
            }
        }
        m_count = 0;
    }

    POSITION GetStartPosition() const { return m_count ? FirstFrom(0) : nullptr; }
    // Fills key and value from the entry at pos and moves pos to the next one
    // (null at the end). The order is the bucket order.
    void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const
    {
        assert(pos && "CMap::GetNextAssoc with a null POSITION");
        const Node* node = static_cast<const Node*>(pos);
        key = node->key;
        value = node->value;
        // At the end of a chain the search goes on in the following bucket: with 17 buckets a node
        // of hash 40 sits in bucket 6, so it resumes at 7. Adding keys during a walk may rehash
        // and change the order.
        pos = node->next ? node->next : FirstFrom(node->hash % m_buckets.size() + 1);
    }

private:
    Node* Find(ARG_KEY key) const
    {
        if (m_buckets.empty())
            return nullptr;
        const UINT hash = HashKey(key);
        for (Node* n = m_buckets[hash % m_buckets.size()]; n; n = n->next)
            if (n->hash == hash && n->key == key)
                return n;
        return nullptr;
    }
    Node* FirstFrom(std::size_t bucket) const
    {
        for (; bucket < m_buckets.size(); ++bucket)
            if (m_buckets[bucket])
                return m_buckets[bucket];
        return nullptr;
    }
    Node* Insert(ARG_KEY key)
    {
        // Starts with 17 buckets and grows once there are two nodes per bucket on average: adding
        // a 35th entry to 17 buckets first makes 35. This must come before the bucket is picked,
        // as a rehash replaces the table.
        if (m_buckets.empty())
            m_buckets.assign(17, nullptr);
        else if (static_cast<std::size_t>(m_count) >= 2 * m_buckets.size())
            Rehash(2 * m_buckets.size() + 1);
        const UINT hash = HashKey(key);
        Node*& head = m_buckets[hash % m_buckets.size()];
        // The new node goes to the front of its chain. Insert does not look for duplicates;
        // operator[] calls it only after Find has failed.
        head = new Node(head, hash, key);
        ++m_count;
        return head;
    }
    void Rehash(std::size_t bucketCount)
    {
        std::vector<Node*> buckets(bucketCount, nullptr);
        // Relinks the existing nodes instead of copying them, so positions and references to
        // values stay valid.
        for (Node* head : m_buckets) {
            while (head) {
                Node* next = head->next;
                Node*& slot = buckets[head->hash % bucketCount];
                head->next = slot;
                slot = head;
                head = next;
            }
        }
        m_buckets.swap(buckets);
    }

    std::vector<Node*> m_buckets;
    INT_PTR m_count = 0;
};

// Only the pointer is stored as the value: removing an entry or destroying the map does not free
// what it points to.
typedef CMap<CString, const char*, void*, void*> CMapStringToPtr;
typedef CMap<CString, const char*, CString, const char*> CMapStringToString;
typedef CMap<void*, void*, void*, void*> CMapPtrToPtr;
typedef CMap<void*, void*, WORD, WORD> CMapPtrToWord;
typedef CMap<WORD, WORD, void*, void*> CMapWordToPtr;
