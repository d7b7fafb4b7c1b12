// The rules of a run's reads and writes; see RunFileRules.h.
#include "platform/RunFileRules.h"

#include <utility>

namespace rs {

namespace {

    thread_local TRunFileRules* g_rules = nullptr;

} // namespace

const TRunFileRules* TRunFileRules::Current() { return g_rules; }

TRunFileRulesScope::TRunFileRulesScope(TRunFileRules& rules)
    : m_outer(g_rules)
{
    g_rules = &rules;
}

TRunFileRulesScope::~TRunFileRulesScope() { g_rules = m_outer; }

TRunFileRules::TForItem::TForItem(TRunFileRules& rules, TItemExpectations item)
    : m_rules(rules)
    , m_before(std::exchange(rules.m_item, std::move(item)))
{ }

TRunFileRules::TForItem::~TForItem() { m_rules.m_item = std::move(m_before); }

TRunFileRules::TForWrite::TForWrite(TWriteExpectations write)
    : m_rules(g_rules)
{
    if (!m_rules) {
        m_own = std::make_unique<TRunFileRules>();
        m_rules = m_own.get();
        g_rules = m_rules;
    }
    m_checkBefore = m_rules->m_commitCheck;
    m_modeBefore = m_rules->m_newFileMode;
    m_replacedBefore = m_rules->m_replaced;
    if (write.commitCheck) {
        // The check added is asked first; the write fails at the first check that says no.
        if (m_checkBefore)
            m_rules->m_commitCheck = [added = std::move(write.commitCheck), before = m_checkBefore](
                                         const TFileClockReading& clock) { return added(clock) && before(clock); };
        else
            m_rules->m_commitCheck = std::move(write.commitCheck);
    }
    if (write.newFileMode)
        m_rules->m_newFileMode = *write.newFileMode & 0777;
    if (write.replaced)
        m_rules->m_replaced = write.replaced;
}

TRunFileRules::TForWrite::~TForWrite()
{
    m_rules->m_commitCheck = std::move(m_checkBefore);
    m_rules->m_newFileMode = m_modeBefore;
    m_rules->m_replaced = m_replacedBefore;
    if (m_own)
        g_rules = nullptr;
}

} // namespace rs
