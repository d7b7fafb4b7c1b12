// The rules of a run's reads and writes; see RunFileRules.h.
#include "platform/RunFileRules.h"

#include "platform/FileWriteGroup.h"

#include <utility>

namespace rs {

namespace {

    // The rules of this thread's reads and writes; each scope keeps the former pointer and puts it
    // back, so scopes must end in the reverse order they began.
    thread_local TRunFileRules* g_rules = nullptr;

    TRunFileRules::TItemExpectations ExpectedAt(const std::string& path, TRunFileRules::TFileId id)
    {
        TRunFileRules::TItemExpectations item;
        item.source = path;
        // An inode of 0 leaves sourceId empty, so any file at path passes IsExpectedSource.
        if (id.inode != 0)
            item.sourceId = id;
        return item;
    }

} // namespace

const TRunFileRules* TRunFileRules::Current() { return g_rules; }

bool TRunFileRules::CommitAllowed(const TFileClockReading& clock) const
{
    // Walks from the write set last out to the first, so the newest check is asked first and the
    // first refusal stops the walk.
    for (const TForWrite* write = m_write; write; write = write->m_outer)
        if (write->m_write.commitCheck && !write->m_write.commitCheck(clock))
            return false;
    return true;
}

std::optional<uint32_t> TRunFileRules::NewFileMode() const
{
    // The innermost write that set a mode wins over outer ones.
    for (const TForWrite* write = m_write; write; write = write->m_outer)
        if (write->m_write.newFileMode)
            return write->m_write.newFileMode;
    return std::nullopt;
}

const TFileReader* TRunFileRules::Replaced() const
{
    for (const TForWrite* write = m_write; write; write = write->m_outer)
        if (write->m_write.replaced)
            return write->m_write.replaced;
    return nullptr;
}

TRunFileRulesScope::TRunFileRulesScope(TRunFileRules& rules)
    : m_outer(g_rules)
{
    g_rules = &rules;
}

TRunFileRulesScope::~TRunFileRulesScope() { g_rules = m_outer; }

TRunFileRules::TForItem::TForItem(TRunFileRules& rules, TItemExpectations item)
    : m_rules(rules)
    , m_outer(rules.m_item)
    , m_item(std::move(item))
{
    m_rules.m_item = &m_item;
}

TRunFileRules::TForItem::~TForItem() { m_rules.m_item = m_outer; }

TRunFileRules::TForWrite::TForWrite(TWriteExpectations write)
    : m_rules(g_rules)
    , m_write(std::move(write))
{
    // Without rules on the thread, the write owns rules that hold no folders, and its destructor
    // takes them off again.
    if (!m_rules) {
        m_own = std::make_unique<TRunFileRules>();
        m_rules = m_own.get();
        g_rules = m_rules;
    }
    if (m_write.newFileMode)
        *m_write.newFileMode &= 0777;
    m_outer = m_rules->m_write;
    m_rules->m_write = this;
}

TRunFileRules::TForWrite::~TForWrite()
{
    m_rules->m_write = m_outer;
    if (m_own)
        g_rules = nullptr;
}

TExpectedFileRead::TExpectedFileRead(const std::string& path, TRunFileRules::TFileId id, THeldFolders* passFolders)
    : m_scope(m_rules)
    , m_item(m_rules, ExpectedAt(path, id))
{
    m_rules.m_passFolders = passFolders;
}

} // namespace rs
