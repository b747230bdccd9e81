// The autorouter statement a rule stands for, as the design file, the
// do-file and the rules report print it.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "board/model/autorouter_rule.h"

namespace {

// The attribute makes the compiler check the arguments of a call against its format string, the
// first parameter, with the values starting at the second. It stands on a declaration of its own
// because GCC does not accept it after the parameter list of a definition.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Prints twice: a first pass with no buffer only measures the text, the second fills a string of
// exactly that length. There is thus no fixed limit that a long net or class name could overrun.
// An empty result or a print error gives an empty string.
std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring pass uses up args, so the second pass needs its own copy, taken before the first
  // one starts.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text;
  if (length > 0) {
    // One character more than the text, since vsnprintf also writes a terminating zero; the last
    // resize drops it again.
    text.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<std::size_t>(length));
  }
  va_end(again);
  return text;
}

// +0 and -0 alike.
bool IsZero(double value) { return value == 0.0; }

// The value truncated toward zero; values beyond an int (or not a number)
// stop at its bounds rather than wrap.
int Whole(double value) {
  // Not a number gives 0. It must be caught first, because it fails both bound tests below and
  // would reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  const double t = std::trunc(value);
  if (t >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (t <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(t);
}

}  // namespace

// Picks the text by parameter id alone; kind, inContext and the children then shape it within the
// case. param must point to a table row, as ParamId reads through it. Brackets are balanced by
// hand, so a change to an opening piece needs the matching change where it is closed.
std::string PCBRule::Statement(int inContext) const {
  const char* n = name.c_str();
  const double val = value;
  const double val2 = value2;
  // The statement of a class or (outside its own record) a net names it.
  auto wrap = [&](const std::string& x) {
    // A class is named whatever inContext says, a net only when inContext is 0, other kinds not at
    // all. With a width of 0.25, class PWR gives "(class PWR (rule (width 0.250000)))", while a
    // net inside its own record gives just "(rule (width 0.250000))".
    if (kind == PCB_RULE_CLASS) return Format("(class %s %s)", n, x.c_str());
    if (inContext == 0 && kind == PCB_RULE_NET) return Format("(net %s %s)", n, x.c_str());
    return x;
  };
  // The closing of the statements whose text leaves brackets open.
  auto close_open = [&](const std::string& text) {
    // Expects a text with exactly two brackets still open. Two of the three closings here are for
    // those, the third for the class or net bracket added in front; without that wrapper two are
    // enough.
    if (kind == PCB_RULE_CLASS) return Format("(class %s %s)))", n, text.c_str());
    if (inContext == 0 && kind == PCB_RULE_NET) return Format("(net %s %s)))", n, text.c_str());
    return text + "))";
  };
  auto on_off = [&](const char* control) {
    // The argument carries both the setting and its state, as in "diagonal off". A nonzero
    // inContext drops the surrounding "(control ...)".
    return inContext != 0 ? Format("(%s)", control) : Format("(control (%s))", control);
  };

  switch (ParamId()) {
    case PCB_RULE_TRACE_GRID:
      // Returned without wrap, so kind, name and inContext make no difference to this statement.
      return Format("(grid wire %.6f)", val);
    case PCB_RULE_VIA_GRID:
      return Format("(grid via %.6f)", val);
    case PCB_RULE_GRID_LAYER:
      return Format("(grid wire %.6f %s)", val, layer.c_str());
    case PCB_RULE_GRID_VIA:  // its callers write it themselves
    case PCB_RULE_BB_VIA_PADSTACK:
      return "";
    case PCB_RULE_SAME_NET_CHECKING:
      return on_off("same_net_checking on");
    case PCB_RULE_NO_DIAGONALS:
      return on_off("diagonal off");
    case PCB_RULE_MAX_WRONG_WAY:
      return Format("(rule (limit_way %.6f))", val);
    case PCB_RULE_STAY_ON_GRID:
      return on_off("off_grid off");
    case PCB_RULE_PAD_TO_TURN_GAP:
      return Format("(rule (clearance %.6f (type pad_to_turn_gap)))", val);
    case PCB_RULE_SMD_TO_TURN_GAP:
      return Format("(rule (clearance %.6f (type smd_to_turn_gap)))", val);
    case PCB_RULE_USE_FANOUT_VIA_AS_WELL:
      return on_off("route_to_fanout_only off");
    case PCB_RULE_T_JUNCTION:
      return wrap("(rule (junction_type all))");
    case PCB_RULE_NO_T_JUNCTION:
      return wrap("(rule (junction_type term_only))");
    case PCB_RULE_STUB_FROM_PIN:
      return wrap(Format("(rule (max_stub %.6f))", val));
    case PCB_RULE_MAX_VIAS_PER_CONN:
      // Counts are stored as doubles and printed whole: 3.7 gives "limit_vias 3".
      return wrap(Format("(rule (limit_vias %d))", Whole(val)));
    case PCB_RULE_MAX_TOTAL_VIAS:
      return wrap(Format("(rule (max_total_vias %d))", Whole(val)));
    case PCB_RULE_MAX_BENDS_PER_CONN:
      return wrap(Format("(rule (limit_bends %d))", Whole(val)));
    case PCB_RULE_MAX_CROSSINGS_PER_CONN:
      return wrap(Format("(rule (limit_crossing %d))", Whole(val)));
    case PCB_RULE_MAX_TRACE_ON_MIXED_LAYER:
      return wrap(Format("(rule (max_stagger %.6f))", val));
    case PCB_RULE_ROUTING_STYLE: {
      std::string text;
      // The value serves as a switch here: nonzero is daisy, zero is starburst, for which children
      // are ignored. Only the first child can refine daisy, so its position matters; value 1 with
      // a DAISY_MID child first gives "(rule (reorder daisy (type mid_driven)))".
      if (!IsZero(val)) {
        text = "(rule (reorder daisy ";
        if (const PCBRule* child = ChildAt(0)) {
          if (child->ParamId() == PCB_RULE_DAISY_MID) text += "(type mid_driven)";
          else if (child->ParamId() == PCB_RULE_DAISY_BALANCED) text += "(type balanced)";
        }
      } else {
        text = "(rule (reorder starburst";
      }
      return close_open(text);
    }
    case PCB_RULE_ROUTING_PRIORITY:
      return wrap(Format("(circuit (priority %d))", Whole(val)));
    case PCB_RULE_NET_TRACE_WIDTH:
      return wrap(Format("(rule (width %.6f))", val));
    case PCB_RULE_NET_CLEARANCE:
      return wrap(Format("(rule (clearance %.6f))", val));
    case PCB_RULE_NET_FIXED:
      return wrap("(type fix)");
    case PCB_RULE_USE_VIA:
      return wrap(Format("(circuit (use_via %s))", padstack.c_str()));
    case PCB_RULE_USE_LAYER: {
      // The rule's own layer comes first, then those of its USE_LAYER children in their order: TOP
      // with a child IN1 gives "(circuit (use_layer TOP IN1))".
      std::string text = Format("(circuit (use_layer %s", layer.c_str());
      for (const auto& child : m_children)
        if (child->ParamId() == PCB_RULE_USE_LAYER) text += Format(" %s", child->layer.c_str());
      return close_open(text);
    }
    case PCB_RULE_WIDTH_FOR_LAYER:
      return wrap(Format("(layer_rule %s (rule (width %.6f)))", layer.c_str(), val));
    case PCB_RULE_CLEARANCE_FOR_LAYER:
      return wrap(Format("(layer_rule %s (rule (clearance %.6f)))", layer.c_str(), val));
    case PCB_RULE_ADD_TEST_POINT: {
      std::string text;
      // A name is taken as a class whatever the kind. inContext only selects the separator here: a
      // line break between the two commands, or a semicolon to keep them on one line.
      if (!name.empty())
        text = inContext != 0 ? Format("select class %s\ntestpoint", n) : Format("select class %s; testpoint", n);
      else
        text = "testpoint";
      for (const auto& child : m_children) {
        switch (child->ParamId()) {
          case PCB_RULE_TEST_POINT_LAYER: text += Format(" (side %s)", child->layer.c_str()); break;
          case PCB_RULE_TEST_POINT_PADSTACK: text += Format(" (use_via %s)", child->padstack.c_str()); break;
          case PCB_RULE_TEST_POINT_CC_DIST: text += Format(" (center_center %.6f)", child->value); break;
          case PCB_RULE_TEST_POINT_USE_GRID: text += Format(" (grid %.6f)", child->value); break;
          case PCB_RULE_TEST_POINT_USE_PINS: text += " (pin_allow on)"; break;
          default: break;
        }
      }
      return text;
    }
    case PCB_RULE_MITER:
    // Both parameters share the child options; the layer form only adds its layer at the end. A
    // bend child with 0.1 and 0.5 gives "miter (bend 0.100000 0.500000) (style diagonal)".
    case PCB_RULE_MITER_LAYER: {
      std::string text = "miter";
      for (const auto& child : m_children) {
        switch (child->ParamId()) {
          case PCB_RULE_MITER_BENDS: text += Format(" (bend %.6f %.6f)", child->value, child->value2); break;
          case PCB_RULE_MITER_PIN_EXITS: text += Format(" (pin %.6f)", child->value); break;
          case PCB_RULE_MITER_T_JUNCTIONS: text += Format(" (tjunction %.6f)", child->value); break;
          case PCB_RULE_MITER_SLANTS: text += Format(" (slant %.6f)", child->value); break;
          default: break;
        }
      }
      if (ParamId() == PCB_RULE_MITER) return text + " (style diagonal)";
      return text + Format(" (style diagonal) (layer %s)", layer.c_str());
    }
    case PCB_RULE_SPREAD_TRACES: {
      std::string text;
      if (IsZero(val) && IsZero(val2)) text = "spread";
      else if (IsZero(val)) text = Format("spread (extra %.6f)", val2);
      else if (IsZero(val2)) text = Format("spread (extra %.6f)", val);
      else text = Format("spread (extra %.6f %.6f)", val, val2);
      for (const auto& child : m_children) {
        switch (child->ParamId()) {
          case PCB_RULE_SPREAD_WIRE_PIN: text += " (type wire_pin)"; break;
          case PCB_RULE_SPREAD_WIRE_SMT: text += " (type wire_smd)"; break;
          case PCB_RULE_SPREAD_WIRE_VIA: text += " (type wire_via)"; break;
          default: break;
        }
      }
      return text;
    }
    case PCB_RULE_VIAS_UNDER_SMD: {
      // Both brackets stay open through the loop because the options belong inside via_at_smd.
      std::string text = "(rule (via_at_smd on";
      for (const auto& child : m_children) {
        if (child->ParamId() == PCB_RULE_VIA_FIT_SMD) text += " (fit on)";
        else if (child->ParamId() == PCB_RULE_VIA_GRID_SMD) text += " (grid on)";
      }
      return text + "))";
    }
    case PCB_RULE_BURIED_VIA_GAP:
      return Format("(rule (clearance  %.6f (type buried_via_gap)))", val);
    case PCB_RULE_MIN_MAX_LENGTH: {
      // With neither length set there is nothing to limit, and the result is empty rather than a
      // statement.
      if (IsZero(val) && IsZero(val2)) return "";
      // Assigned, not appended, so repeated ratio children still give one suffix.
      std::string suffix;
      for (const auto& child : m_children)
        if (child->ParamId() == PCB_RULE_RATIO_LENGTH) suffix = " (type ratio)";
      if (IsZero(val)) return wrap(Format("(circuit (length %.6f -1%s))", val2, suffix.c_str()));
      if (IsZero(val2)) return wrap(Format("(circuit (length -1 %.6f%s))", val, suffix.c_str()));
      return wrap(Format("(circuit (length %.6f %.6f%s))", val, val2, suffix.c_str()));
    }
    case PCB_RULE_SAME_LENGTH:
      // Cannot go through wrap, since the keyword itself differs: match_net_length for a class,
      // match_fromto_length otherwise. Outside a record every other kind is written as a net. A
      // zero tolerance is left out.
      if (kind == PCB_RULE_CLASS) {
        if (!IsZero(val)) return Format("(class %s (circuit (match_net_length on (tolerance %.6f))))", n, val);
        return Format("(class %s (circuit (match_net_length on)))", n);
      }
      if (inContext != 0) {
        if (!IsZero(val)) return Format("(circuit (match_fromto_length on (tolerance %.6f)))", val);
        return "(circuit (match_fromto_length on))";
      }
      if (!IsZero(val)) return Format("(net %s (circuit (match_fromto_length on (tolerance %.6f))))", n, val);
      return Format("(net %s (circuit (match_fromto_length on)))", n);
    case PCB_RULE_ACCORDIAN_GAP:
      return wrap(Format("(rule (length_gap %.6f))", val));
    case PCB_RULE_ACCORDIAN_HT:
      return wrap(Format("(rule (length_amplitude %.6f))", val));
    case PCB_RULE_VIA_LENGTH:
      return wrap(Format("(rule (effective_via_length %.6f))", val));
    case PCB_RULE_DIFF_PAIR: {
      // For this parameter name and layer hold the two nets of the pair.
      std::string text = Format("(pair (nets %s %s", n, layer.c_str());
      // Tests for above zero, so a negative gap is left out as well.
      if (val > 0) text += Format(" (gap %.6f)", val);
      return text + "))";
    }
    case PCB_RULE_MAX_DELAY:
      // A zero delay means no limit and gives an empty text.
      return IsZero(val) ? std::string() : wrap(Format("(circuit (max_delay %.6f))", val));
    case PCB_RULE_MIN_DELAY:
      return IsZero(val) ? std::string() : wrap(Format("(circuit (min_delay %.6f))", val));
    case PCB_RULE_NET_DELAY_PER_LENGTH:
      return wrap(Format("(rule (time_length_factor %.6f))", val));
    case PCB_RULE_SAME_DELAY:
      // Written as a class statement for every kind and context.
      if (!IsZero(val)) return Format("(class %s (circuit (match_net_delay on (tolerance %.6f))))", n, val);
      return Format("(class %s (circuit (match_net_delay on)))", n);
    case PCB_RULE_DELAY_PER_LENGTH:
      if (inContext != 0) return Format("(rule (length_factor %.6f))", val);
      // The layer is taken from name here, not from layer.
      return Format("(layer %s (rule (length_factor %.6f)))", n, val);
    case PCB_RULE_MAX_NOISE:
      return wrap(Format("(rule (max_noise %u))", static_cast<unsigned>(Whole(val))));
    case PCB_RULE_SHIELD_WITH: {
      const std::string width = !IsZero(val) ? Format(" (rule (shield_width %f))", val) : std::string();
      const std::string gap = !IsZero(val2) ? Format(" (rule (shield_gap %f))", val2) : std::string();
      // Width and gap are rules of their own beside the circuit, so all three go through wrap
      // together and share one class or net bracket. name2 is the shielding net, name the object
      // being shielded.
      return wrap(Format("(circuit (shield on (use_net %s)))%s%s", name2.c_str(), width.c_str(), gap.c_str()));
    }
    case PCB_RULE_NOISE_LAYER_WEIGHT:
      // The layer pair is name and layer.
      return Format("(layer_noise_weight (layer_pair %s %s %.6f))", n, layer.c_str(), val);
    case PCB_RULE_NOISE_PER_LENGTH_V:
    case PCB_RULE_NOISE_PER_LENGTH_H: {
      const bool tandem = ParamId() == PCB_RULE_NOISE_PER_LENGTH_V;
      std::string text = tandem ? "(rule (tandem_noise" : "(rule (parallel_noise";
      bool gap = false;
      for (const auto& child : m_children) {
        if (child->ParamId() == PCB_RULE_NOISE_PER_LENGTH_GAP) {
          text += Format(" (gap %.6f)", child->value);
          gap = true;
        } else if (child->ParamId() == PCB_RULE_NOISE_PER_LENGTH_THRESH) {
          text += Format(" (threshold %.6f)", child->value);
        }
      }
      // A gap child is required. Without one the error text itself is returned, unwrapped, and a
      // caller that prints it puts it in the output.
      if (!gap) return tandem ? "error (no gap for tandem noise)" : "error (no gap for parallel noise)";
      return wrap(text + Format(" (weight %.6f)))", val));
    }
    case PCB_RULE_MAX_RUN_AT_GAP_V:
    case PCB_RULE_MAX_RUN_AT_GAP_H: {
      // One Format call serves both forms, so they must keep taking the same two doubles: value as
      // the gap, value2 as the limit.
      const char* form = ParamId() == PCB_RULE_MAX_RUN_AT_GAP_V ? "(rule (tandem_segment (gap %.6f) (limit %.6f)))"
                                                                 : "(rule (parallel_segment (gap %.6f) (limit %.6f)))";
      const std::string x = Format(form, val, val2);
      // A class pair needs both names, which wrap cannot supply, so it is built here.
      if (kind == PCB_RULE_CLASSCLASS) return Format("(class_class (classes %s %s) %s)", n, name2.c_str(), x.c_str());
      return wrap(x);
    }
    default:  // the child parameters and the empty row
      // Child parameters are printed by their parent's case; asked for directly, they give this
      // text, not an empty one.
      return "no rule";
  }
}

char* PCBRule::FormatStatement(char* buffer, int size, int inContext) const {
  // Without room for even the terminating zero nothing is written. The test also keeps a negative
  // size from turning into a huge unsigned one below.
  if (buffer == nullptr || size <= 0) return buffer;
  const std::string text = Statement(inContext);
  // The cut can fall anywhere and leave brackets open: with size 8, "spread (type wire_pin)"
  // becomes "spread ".
  const std::size_t kept = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), kept);
  buffer[kept] = '\0';
  return buffer;
}
