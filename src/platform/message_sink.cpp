/*
 * Routes message texts, after passing them through localizedMessage, to whichever sink is
 * installed. It falls back to a process-wide stderr sink when none is. The installed pointer is
 * atomic, so it can be swapped and read from different threads. ScopedMessageSink installs a sink
 * and puts the previous pointer back.
 */
#include "platform/message_sink.h"

#include <atomic>
#include <cstdio>

#include "platform/message_texts.h"
#include "platform/text.h"

namespace gm {

namespace {

// Created on first use, which is thread-safe for function-local statics, and kept until exit.
StderrMessageSink& stderrSink() {
    static StderrMessageSink sink;
    return sink;
}

// Null stands for the stderr sink. Storing null rather than that sink's address lets
// ScopedMessageSink restore exactly the previous state.
std::atomic<MessageSink*>& installedSink() {
    static std::atomic<MessageSink*> sink{nullptr};
    return sink;
}

}  // namespace

void showMessage(std::u16string_view text, std::u16string_view caption) {
    messageSink().showMessage(localizedMessage(text), caption);
}

bool confirm(std::u16string_view text, std::u16string_view caption) {
    return messageSink().confirm(localizedMessage(text), caption);
}

void setMessageSink(MessageSink* sink) { installedSink().store(sink); }

MessageSink& messageSink() {
    MessageSink* sink = installedSink().load();
    return sink != nullptr ? *sink : stderrSink();
}

// The caption is dropped. The flush makes each line appear at once, before any later output.
void StderrMessageSink::showMessage(std::u16string_view text, std::u16string_view /*caption*/) {
    const std::string line = toUtf8(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void RecordingMessageSink::showMessage(std::u16string_view text, std::u16string_view caption) {
    std::lock_guard lock(m_mutex);
    m_messages.emplace_back(text);
    m_captions.emplace_back(caption);
}

bool RecordingMessageSink::confirm(std::u16string_view text, std::u16string_view caption) {
    std::lock_guard lock(m_mutex);
    m_messages.emplace_back(text);
    m_captions.emplace_back(caption);
    return m_answer;
}

std::vector<std::u16string> RecordingMessageSink::captions() const {
    std::lock_guard lock(m_mutex);
    return m_captions;
}

void RecordingMessageSink::setAnswer(bool yes) {
    std::lock_guard lock(m_mutex);
    m_answer = yes;
}

std::vector<std::u16string> RecordingMessageSink::messages() const {
    std::lock_guard lock(m_mutex);
    return m_messages;
}

void RecordingMessageSink::clear() {
    std::lock_guard lock(m_mutex);
    m_messages.clear();
    m_captions.clear();
}

// Saves the raw installed pointer, which may be null, rather than messageSink(). Restoring then
// returns to the default sink instead of pinning the stderr sink. Nested scopes unwind in reverse
// order.
ScopedMessageSink::ScopedMessageSink(MessageSink& sink) : m_previous(installedSink().load()) {
    setMessageSink(&sink);
}

ScopedMessageSink::~ScopedMessageSink() { setMessageSink(m_previous); }

}  // namespace gm
