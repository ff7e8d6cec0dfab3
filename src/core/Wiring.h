#pragma once
// Saying so when the scene lacks a part a rule needs: a component that finds a required instance
// or link empty reports it once, on stderr, and then goes on doing nothing, as before.
#include <string_view>

namespace vx {

class Component;

/// "vexhurl: <object path>: no <pWhat>; <pEffect>" the first time this text comes up; later
/// calls with the same text say nothing. Returns false, so a caller can write
/// `if (!aDispatch) return ReportMissing(*this, "...", "...");` in a bool function, or ignore it.
bool ReportMissing(const Component& pWho, std::string_view pWhat, std::string_view pEffect);

}  // namespace vx
