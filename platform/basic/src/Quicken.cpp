#include "Quicken.h"

#include <algorithm>

#include "Builtins.h"

namespace basic {

namespace {

enum Form { kVK, kVV, kSK, kSV, kSS };

#define BASIC_ARITH_ROW(X, b) {Op::VK_##b, Op::VV_##b, Op::SK_##b, Op::SV_##b},
#define BASIC_JUMP_ROW(X, b) {Op::VKJ_##b, Op::VVJ_##b, Op::SKJ_##b, Op::SVJ_##b, Op::SSJ_##b},
#define BASIC_STORE_ROW(X, b) {Op::VKS_##b, Op::VVS_##b, Op::SKS_##b, Op::SVS_##b, Op::SSS_##b},
const Op kArith[][4] = {BASIC_FUSED_OPS(BASIC_ARITH_ROW, _)};
const Op kJump[][5] = {BASIC_FUSED_COMPARES(BASIC_JUMP_ROW, _)};
const Op kStore[][5] = {BASIC_FUSED_ARITHMETIC(BASIC_STORE_ROW, _)};
#undef BASIC_ARITH_ROW
#undef BASIC_JUMP_ROW
#undef BASIC_STORE_ROW

// The typed forms of VK and VV runs by width (0 Long, 1 Integer), row and form.
#define BASIC_TYPED_ARITH_ROW(X, w, b) {Op::w##VK_##b, Op::w##VV_##b},
#define BASIC_TYPED_JUMP_ROW(X, w, b) {Op::w##VKJ_##b, Op::w##VVJ_##b},
#define BASIC_TYPED_STORE_ROW(X, w, b) {Op::w##VKS_##b, Op::w##VVS_##b},
#define BASIC_ARITH_L(X, b) BASIC_TYPED_ARITH_ROW(X, L, b)
#define BASIC_ARITH_I(X, b) BASIC_TYPED_ARITH_ROW(X, I, b)
#define BASIC_ARITH_D(X, b) BASIC_TYPED_ARITH_ROW(X, D, b)
#define BASIC_JUMP_L(X, b) BASIC_TYPED_JUMP_ROW(X, L, b)
#define BASIC_JUMP_I(X, b) BASIC_TYPED_JUMP_ROW(X, I, b)
#define BASIC_JUMP_D(X, b) BASIC_TYPED_JUMP_ROW(X, D, b)
#define BASIC_STORE_L(X, b) BASIC_TYPED_STORE_ROW(X, L, b)
#define BASIC_STORE_I(X, b) BASIC_TYPED_STORE_ROW(X, I, b)
#define BASIC_STORE_D(X, b) BASIC_TYPED_STORE_ROW(X, D, b)
const Op kTypedArith[2][11][2] = {{BASIC_FUSED_OPS(BASIC_ARITH_L, _)}, {BASIC_FUSED_OPS(BASIC_ARITH_I, _)}};
const Op kTypedJump[2][6][2] = {{BASIC_FUSED_COMPARES(BASIC_JUMP_L, _)}, {BASIC_FUSED_COMPARES(BASIC_JUMP_I, _)}};
const Op kTypedStore[2][5][2] = {{BASIC_FUSED_ARITHMETIC(BASIC_STORE_L, _)}, {BASIC_FUSED_ARITHMETIC(BASIC_STORE_I, _)}};
// The Double forms by their own rows (Add, Sub, Mul, then the comparisons) and form.
const Op kDoubleArith[][2] = {BASIC_DOUBLE_OPS(BASIC_ARITH_D, _)};
const Op kDoubleJump[][2] = {BASIC_FUSED_COMPARES(BASIC_JUMP_D, _)};
const Op kDoubleStore[][2] = {BASIC_DOUBLE_ARITHMETIC(BASIC_STORE_D, _)};
#undef BASIC_TYPED_ARITH_ROW
#undef BASIC_TYPED_JUMP_ROW
#undef BASIC_TYPED_STORE_ROW
#undef BASIC_ARITH_L
#undef BASIC_ARITH_I
#undef BASIC_ARITH_D
#undef BASIC_JUMP_L
#undef BASIC_JUMP_I
#undef BASIC_JUMP_D
#undef BASIC_STORE_L
#undef BASIC_STORE_I
#undef BASIC_STORE_D
// An operator's row among the Double forms (the fused row without Mod and \), or -1.
int DoubleRow(int row) { return row < 3 ? row : row >= 5 ? row - 2 : -1; }

// The Long forms with the stack's top by row and form (SK, SV, SS).
#define BASIC_STACK_ARITH_ROW(X, b) {Op::LSK_##b, Op::LSV_##b, Op::LSS_##b},
#define BASIC_STACK_JUMP_ROW(X, b) {Op::LSKJ_##b, Op::LSVJ_##b, Op::LSSJ_##b},
#define BASIC_STACK_STORE_ROW(X, b) {Op::LSKS_##b, Op::LSVS_##b, Op::LSSS_##b},
const Op kStackArith[][3] = {BASIC_FUSED_OPS(BASIC_STACK_ARITH_ROW, _)};
const Op kStackJump[][3] = {BASIC_FUSED_COMPARES(BASIC_STACK_JUMP_ROW, _)};
const Op kStackStore[][3] = {BASIC_FUSED_ARITHMETIC(BASIC_STACK_STORE_ROW, _)};
#undef BASIC_STACK_ARITH_ROW
#undef BASIC_STACK_JUMP_ROW
#undef BASIC_STACK_STORE_ROW

// The Double forms with the stack's top by Double row (Add, Sub, Mul, then the comparisons)
// and form: K a whole-number constant, C a Double of the constant table, V a variable, S
// the stack.
enum DoubleForm { kDK, kDC, kDV, kDS };
#define BASIC_DOUBLE_STACK_ARITH_ROW(X, b) {Op::DSK_##b, Op::DSC_##b, Op::DSV_##b, Op::DSS_##b},
#define BASIC_DOUBLE_STACK_JUMP_ROW(X, b) {Op::DSKJ_##b, Op::DSCJ_##b, Op::DSVJ_##b, Op::DSSJ_##b},
#define BASIC_DOUBLE_STACK_STORE_ROW(X, b) {Op::DSKS_##b, Op::DSCS_##b, Op::DSVS_##b, Op::DSSS_##b},
const Op kDoubleStackArith[][4] = {BASIC_DOUBLE_OPS(BASIC_DOUBLE_STACK_ARITH_ROW, _)};
const Op kDoubleStackJump[][4] = {BASIC_FUSED_COMPARES(BASIC_DOUBLE_STACK_JUMP_ROW, _)};
const Op kDoubleStackStore[][4] = {BASIC_DOUBLE_ARITHMETIC(BASIC_DOUBLE_STACK_STORE_ROW, _)};
#define BASIC_TEXT_STACK_JUMP_ROW(X, b) Op::TSSJ_##b,
const Op kTextStackJump[] = {BASIC_FUSED_COMPARES(BASIC_TEXT_STACK_JUMP_ROW, _)};
#define BASIC_TEXT_VAR_JUMP_ROW(X, b) Op::TVCJ_##b,
const Op kTextVarJump[] = {BASIC_FUSED_COMPARES(BASIC_TEXT_VAR_JUMP_ROW, _)};
#undef BASIC_TEXT_VAR_JUMP_ROW
#undef BASIC_TEXT_STACK_JUMP_ROW
#undef BASIC_DOUBLE_STACK_ARITH_ROW
#undef BASIC_DOUBLE_STACK_JUMP_ROW
#undef BASIC_DOUBLE_STACK_STORE_ROW

// The row of an operator in the fused tables (comparisons from 5 on), or -1.
int OperatorRow(Op op) { return Info(op).row; }

bool IsPushConstant(Op op) { return op == Op::PushInt || op == Op::PushLng; }
bool IsCondJump(Op op) { return op == Op::JumpIfFalse || op == Op::JumpIfTrue; }

class Quickener {
   public:
    explicit Quickener(const Program& prog) : prog_(prog), code_(prog.code) {}

    std::vector<int32_t> Run() {
        if (!Scan()) return prog_.code;
        for (const Proc& p : prog_.procs)
            if (p.entry >= 0 && !p.isApp) entries_.push_back({p.entry, static_cast<int>(&p - prog_.procs.data())});
        std::sort(entries_.begin(), entries_.end());
        size_t nextEntry = 0;  // entries_[nextEntry] is the next procedure to start
        for (size_t pc = 0; pc < code_.size();) {
            while (nextEntry < entries_.size() && static_cast<size_t>(entries_[nextEntry].first) <= pc)
                proc_ = &prog_.procs[entries_[nextEntry++].second];
            if (target_[pc]) Clear();  // reached from elsewhere: nothing known of the stack
            int len = Fuse(pc);
            if (len == 0) {
                Retype(pc);
                len = Length(pc);
            }
            Follow(pc, pc + len);
            pc += len;
        }
        return std::move(code_);  // a member is copied unless moved: a long program's code twice
    }

   private:
    const Program& prog_;
    std::vector<int32_t> code_;
    std::vector<uint8_t> start_, target_;
    std::vector<std::pair<int, int>> entries_;  // (entry, procedure) in code order
    const Proc* proc_ = nullptr;                // the procedure the pass is in (null: before any)

    // The declared type of a variable operand (scope, slot) in the procedure being passed when
    // its cell always holds that type (or a reference to a cell of it): Long, Integer or Double;
    // Empty for anything else. A guess that does not hold only costs the typed handler's
    // guard, never a wrong answer.
    VT SlotType(int32_t scope, int32_t slot) const {
        auto scalar = [](const Value& init) {
            return init.fixed && (init.t == VT::Long || init.t == VT::Integer || init.t == VT::Double) ? init.t : VT::Empty;
        };
        if (scope == 1) return slot >= 0 && static_cast<size_t>(slot) < prog_.globalInit.size() ? scalar(prog_.globalInit[slot]) : VT::Empty;
        if (scope != 0 || slot < 0) return VT::Empty;
        if (!proc_) return VT::Empty;
        const Proc& P = *proc_;
        const size_t np = P.params.size();
        if (static_cast<size_t>(slot) < np) {
            const Param& prm = P.params[slot];
            if (prm.optional || prm.isArray || prm.paramArray) return VT::Empty;
            return prm.type == VT::Long || prm.type == VT::Integer || prm.type == VT::Double ? prm.type : VT::Empty;
        }
        const size_t k = static_cast<size_t>(slot) - np;
        return k < P.slotInit.size() ? scalar(P.slotInit[k]) : VT::Empty;
    }
    VT VarType(size_t at) const { return SlotType(code_[at], code_[at + 1]); }

    // The element type of an array variable, as declared (Empty: Variant or not known).
    VT ElementType(int32_t scope, int32_t slot) const {
        const Value* init = nullptr;
        if (scope == 1 && slot >= 0 && static_cast<size_t>(slot) < prog_.globalInit.size()) init = &prog_.globalInit[slot];
        if (scope == 0 && slot >= 0 && proc_) {
            const Proc& P = *proc_;
            const size_t np = P.params.size();
            if (static_cast<size_t>(slot) < np) return P.params[slot].isArray ? P.params[slot].type : VT::Empty;
            if (static_cast<size_t>(slot) - np < P.slotInit.size()) init = &P.slotInit[slot - np];
        }
        return init && init->t == VT::Array && init->a ? init->a->elem : VT::Empty;
    }

    // The types of the values the code so far has left on the stack, as far as they are
    // known: a Long here is one that did not come from a Variant (Empty: not known). Only
    // what was pushed since the model was last cleared is in it; below is not known.
    std::vector<VT> types_;
    std::vector<int64_t> from_;  // beside each: where the Load that pushed it is (-1: none)
    std::vector<int> records_;   // beside each: the Type of a record (types_ Record), else -1
    void Pop(size_t n) {
        types_.resize(types_.size() > n ? types_.size() - n : 0);
        from_.resize(types_.size());
        records_.resize(types_.size());
    }
    void Push(VT t, int64_t from = -1, int record = -1) {
        types_.push_back(t);
        from_.push_back(from);
        records_.push_back(t == VT::Record ? record : -1);
    }
    void Clear() {
        types_.clear();
        from_.clear();
        records_.clear();
    }
    int TopRecord() const { return records_.empty() ? -1 : records_.back(); }

    // The declared type of a variable or a parameter (scope, slot) when it is Boolean or
    // String (its cell always holds one); Empty otherwise.
    VT DeclaredSlot(int32_t scope, int32_t slot) const {
        auto of = [](const Value& init) { return init.fixed && (init.t == VT::Boolean || init.t == VT::String) ? init.t : VT::Empty; };
        if (scope == 1) return slot >= 0 && static_cast<size_t>(slot) < prog_.globalInit.size() ? of(prog_.globalInit[slot]) : VT::Empty;
        if (scope != 0 || slot < 0 || !proc_) return VT::Empty;
        const size_t np = proc_->params.size();
        if (static_cast<size_t>(slot) < np) {
            const Param& prm = proc_->params[slot];
            // (by reference too: a typed parameter is given a cell of its type or a temporary of it)
            const bool plain = !prm.isArray && !prm.paramArray && !prm.optional;
            return plain && (prm.type == VT::Boolean || prm.type == VT::String) ? prm.type : VT::Empty;
        }
        const size_t k = static_cast<size_t>(slot) - np;
        return k < proc_->slotInit.size() ? of(proc_->slotInit[k]) : VT::Empty;
    }

    // The Type of a record variable or record parameter (scope, slot), or -1.
    int SlotRecord(int32_t scope, int32_t slot) const {
        auto of = [](const Value& init) { return init.t == VT::Record && init.a ? init.a->record : -1; };
        if (scope == 1) return slot >= 0 && static_cast<size_t>(slot) < prog_.globalInit.size() ? of(prog_.globalInit[slot]) : -1;
        if (scope != 0 || slot < 0 || !proc_) return -1;
        const size_t np = proc_->params.size();
        if (static_cast<size_t>(slot) < np) {
            const Param& prm = proc_->params[slot];
            return prm.type == VT::Record && !prm.isArray && !prm.optional && !prm.paramArray ? prm.record : -1;
        }
        const size_t k = static_cast<size_t>(slot) - np;
        return k < proc_->slotInit.size() ? of(proc_->slotInit[k]) : -1;
    }
    // The Type of the records an array variable holds, or -1.
    int ElementRecord(int32_t scope, int32_t slot) const {
        const Value* init = nullptr;
        if (scope == 1 && slot >= 0 && static_cast<size_t>(slot) < prog_.globalInit.size()) init = &prog_.globalInit[slot];
        if (scope == 0 && slot >= 0 && proc_) {
            const size_t np = proc_->params.size();
            if (static_cast<size_t>(slot) < np) {
                const Param& prm = proc_->params[slot];
                return prm.isArray && prm.type == VT::Record ? prm.record : -1;
            }
            if (static_cast<size_t>(slot) - np < proc_->slotInit.size()) init = &proc_->slotInit[slot - np];
        }
        return init && init->t == VT::Array && init->a && init->a->elem == VT::Record ? init->a->record : -1;
    }
    // What a field of a record of Type `record` pushes: a Double, a record of its Type, or not
    // known.
    void PushField(int record, int32_t field) {
        if (record < 0 || static_cast<size_t>(record) >= prog_.records.size() || field < 0 ||
            static_cast<size_t>(field) >= prog_.records[record].fields.size()) {
            Push(VT::Empty);
            return;
        }
        const RecordType::Field& f = prog_.records[record].fields[field];
        if (f.isArray) Push(VT::Empty);
        else if (f.type == VT::Double || f.type == VT::String) Push(f.type);
        else if (f.type == VT::Record) Push(VT::Record, -1, f.record);
        else Push(VT::Empty);
    }
    int64_t TopFrom(size_t k) const { return from_.size() > k ? from_[from_.size() - 1 - k] : -1; }
    VT TopType(size_t k) const { return types_.size() > k ? types_[types_.size() - 1 - k] : VT::Empty; }

    // The stack model after the instructions from pc to end, as the compiler wrote them.
    void Follow(size_t pc, size_t end) {
        for (size_t k = pc; k < end && k < code_.size(); k += 1 + Info(static_cast<Op>(prog_.code[k])).operands) {
            const Op op = static_cast<Op>(prog_.code[k]);
            const int32_t* o = &prog_.code[k + 1];
            const int row = OperatorRow(op);
            if (row >= 0 || op == Op::Div) {
                // Integer and Long give Long when either is Long, Integer when both are; a Double
                // with a Double or a whole number gives a Double under + - *, and / always does.
                const VT a = TopType(1), b = TopType(0);
                const bool whole = (a == VT::Long || a == VT::Integer) && (b == VT::Long || b == VT::Integer);
                const bool number = (whole || a == VT::Double || b == VT::Double) && a != VT::Empty && b != VT::Empty &&
                                    a != VT::Record && b != VT::Record;
                Pop(2);
                if (op == Op::Div) Push(number ? VT::Double : VT::Empty);
                else if (row >= 5) Push(VT::Boolean);  // True, False, or Null where an operand is one (a Variant)
                else if (whole) Push(a == VT::Long || b == VT::Long ? VT::Long : VT::Integer);
                else Push(number && row < 3 ? VT::Double : VT::Empty);
                continue;
            }
            switch (op) {
                case Op::PushInt: Push(VT::Integer); break;
                case Op::PushLng: Push(VT::Long); break;
                case Op::PushConst: {
                    const VT t = o[0] >= 0 && static_cast<size_t>(o[0]) < prog_.consts.size() ? prog_.consts[o[0]].t : VT::Empty;
                    Push(t == VT::Double || t == VT::String ? t : VT::Empty);
                    break;
                }
                case Op::Concat: {
                    const bool texts = TopType(0) == VT::String && TopType(1) == VT::String;
                    Pop(2);
                    Push(texts ? VT::String : VT::Empty);
                    break;
                }
                case Op::Load:
                    if (int r = SlotRecord(o[0], o[1]); r >= 0) Push(VT::Record, static_cast<int64_t>(k), r);
                    else if (const VT t = DeclaredSlot(o[0], o[1]); t == VT::Boolean || t == VT::String) Push(t, static_cast<int64_t>(k));
                    else Push(VarType(k + 1), static_cast<int64_t>(k));
                    break;
                case Op::Store: case Op::Pop: case Op::JumpIfFalse: case Op::JumpIfTrue: Pop(1); break;
                case Op::LoadElem: {
                    Pop(static_cast<size_t>(o[2]));
                    const VT elem = ElementType(o[0], o[1]);
                    if (int r = ElementRecord(o[0], o[1]); r >= 0) Push(VT::Record, -1, r);
                    else Push(elem == VT::Long || elem == VT::Double || elem == VT::Boolean || elem == VT::String ? elem : VT::Empty);  // unboxed: not from a Variant
                    break;
                }
                case Op::GetField: {
                    const int r = TopType(0) == VT::Record ? TopRecord() : -1;
                    Pop(1);
                    PushField(r, o[0]);
                    break;
                }
                case Op::And: case Op::Or: case Op::Xor: {
                    const bool both = TopType(0) == VT::Boolean && TopType(1) == VT::Boolean;
                    Pop(2);
                    Push(both ? VT::Boolean : VT::Empty);
                    break;
                }
                case Op::Not: {
                    const VT t = TopType(0);
                    Pop(1);
                    Push(t == VT::Boolean ? VT::Boolean : VT::Empty);
                    break;
                }
                case Op::Neg: {
                    const VT t = TopType(0);
                    Pop(1);
                    Push(t == VT::Double ? VT::Double : VT::Empty);
                    break;
                }
                case Op::CallBuiltin:
                    Pop(static_cast<size_t>(o[1]));
                    Push(DoubleBuiltin(o[0]) ? VT::Double : VT::Empty);
                    break;
                case Op::StoreElem: Pop(static_cast<size_t>(o[2]) + 1); break;
                case Op::Call: {
                    Pop(static_cast<size_t>(o[1]));
                    const bool known = o[0] >= 0 && static_cast<size_t>(o[0]) < prog_.procs.size();
                    const bool isLong = known && !prog_.procs[o[0]].retIsArray && prog_.procs[o[0]].retType == VT::Long;
                    Push(isLong ? VT::Long : VT::Empty);
                    break;
                }
                default: Clear(); break;  // anything else: nothing known from here
            }
        }
    }

    // The width of a fused run's typed form: 0 Long (every variable Long), 1 Integer (every
    // variable Integer and the constant too), 2 Double (every variable Double), -1 none. A
    // comparison has no result width: its constant may be either.
    int Width(std::initializer_list<size_t> vars, size_t constantAt, bool compare) const {
        VT w = VT::Empty;
        for (size_t at : vars) {
            const VT t = VarType(at);
            if (t == VT::Empty || (w != VT::Empty && t != w)) return -1;
            w = t;
        }
        if (w == VT::Long) return 0;
        if (w == VT::Double) return 2;
        if (constantAt && !compare && At(constantAt) != Op::PushInt) return -1;
        return 1;
    }

    // Whether procedure `proc`'s frame only ever holds plain numbers (and references to the
    // caller's cells): every parameter a number by value or by reference, every other slot a
    // number of a fixed type, and no On Error, Resume or GoSub in its code. Its return then
    // has nothing to release, and a call with arguments of the parameters' types has nothing
    // to convert.
    bool FixedFrame(int32_t proc) {
        if (proc < 0 || static_cast<size_t>(proc) >= prog_.procs.size()) return false;
        if (fixed_.empty()) fixed_.assign(prog_.procs.size(), -1);
        int8_t& known = fixed_[proc];
        if (known < 0) known = FixedFrameOf(prog_.procs[proc]) ? 1 : 0;
        return known == 1;
    }
    // An untyped slot (a For loop's end and step, a Variant local) counts as a number's where
    // every store into it stores what the code shows to be a number (a whole-number or
    // Double constant, a variable declared as a number) and nothing else writes it or takes
    // a reference to it.
    bool FixedFrameOf(const Proc& P) const {
        auto number = [](VT t) { return t == VT::Integer || t == VT::Long || t == VT::Single || t == VT::Double; };
        if (P.isApp || !P.defined || P.entry < 0 || P.retIsArray) return false;
        // A class's procedure: its Me (the object, released at the return) and the slots
        // its fields are bound into (references) beside the numbers.
        const bool method = P.classId >= 0 && static_cast<size_t>(P.classId) < prog_.classes.size();
        const size_t fields = method && P.fieldSlot >= 0 ? prog_.classes[static_cast<size_t>(P.classId)].fields.size() : 0;
        for (size_t k = method ? 1 : 0; k < P.params.size(); ++k) {
            const Param& prm = P.params[k];
            if (prm.optional || prm.isArray || prm.paramArray || !number(prm.type)) return false;
        }
        if (P.nslots != static_cast<int>(P.params.size() + P.slotInit.size())) return false;
        std::vector<uint8_t> loose(static_cast<size_t>(P.nslots), 0);  // the untyped slots
        for (size_t k = 0; k < P.slotInit.size(); ++k) {
            const Value& init = P.slotInit[k];
            if (init.fixed && number(init.t)) continue;
            if (init.fixed || init.t != VT::Empty) return false;
            const size_t slot = P.params.size() + k;
            // A field's slot holds a reference to the object's cell: stores go there.
            if (fields && slot >= static_cast<size_t>(P.fieldSlot) && slot < P.fieldSlot + fields) continue;
            loose[slot] = 1;
        }
        auto isLoose = [&](int32_t scope, int32_t slot) {
            return scope == 0 && slot >= 0 && static_cast<size_t>(slot) < loose.size() && loose[static_cast<size_t>(slot)];
        };
        // Whether the instruction at k pushes a number of a type the code fixes.
        auto pushesNumber = [&](size_t k) {
            const Op op = static_cast<Op>(prog_.code[k]);
            const int32_t* o = &prog_.code[k + 1];
            if (op == Op::PushInt || op == Op::PushLng) return true;
            if (op == Op::PushConst)
                return o[0] >= 0 && static_cast<size_t>(o[0]) < prog_.consts.size() && number(prog_.consts[o[0]].t);
            if (op != Op::Load) return false;
            if (o[0] == 1)
                return o[1] >= 0 && static_cast<size_t>(o[1]) < prog_.globalInit.size() && prog_.globalInit[o[1]].fixed &&
                       number(prog_.globalInit[o[1]].t);
            if (o[0] != 0 || o[1] < 0 || o[1] >= P.nslots || loose[static_cast<size_t>(o[1])]) return false;
            if (method && (o[1] == 0 || (fields && o[1] >= P.fieldSlot && static_cast<size_t>(o[1]) < P.fieldSlot + fields)))
                return false;  // Me, or a field (any value)
            return true;  // a parameter or a typed local: a number (checked above)
        };
        // Its code: from its entry to the next procedure's.
        size_t end = code_.size();
        for (const auto& [entry, proc] : entries_)
            if (entry > P.entry && static_cast<size_t>(entry) < end) end = static_cast<size_t>(entry);
        size_t before = 0;  // the instruction before k
        for (size_t k = static_cast<size_t>(P.entry); k < end; before = k, k += 1 + Info(static_cast<Op>(prog_.code[k])).operands) {
            const Op op = static_cast<Op>(prog_.code[k]);
            const int32_t* o = &prog_.code[k + 1];
            if (op == Op::OnError || op == Op::Resume || op == Op::GoSub || op == Op::GoSubReturn) return false;
            if (op == Op::ForEachInit || op == Op::ForEachNext) return false;
            switch (op) {
                case Op::Load: case Op::LoadElem: break;  // reads
                case Op::Store:
                    if (isLoose(o[0], o[1]) && (target_[k] || k == static_cast<size_t>(P.entry) || !pushesNumber(before))) return false;
                    break;
                case Op::ForInit: case Op::ForNext:  // the counter (its end and step are read)
                    if (isLoose(o[0], o[1])) return false;
                    break;
                case Op::Ref: case Op::StoreElem: case Op::RefElem: case Op::Append: case Op::ReDim: case Op::Erase:
                case Op::AutoNew:
                    if (isLoose(o[0], o[1])) return false;
                    break;
                case Op::LetCheck:
                    if (isLoose(o[1], o[2])) return false;
                    break;
                default: break;
            }
        }
        return true;
    }
    std::vector<int8_t> fixed_;  // per procedure: FixedFrame's answer (-1: not asked yet)

    // A single instruction on a Long variable or into a Long array: its typed form.
    void Retype(size_t pc) {
        const Op op = At(pc);
        // Calls into and returns out of a frame of numbers.
        if (op == Op::Call && FixedFrame(code_[pc + 1]) &&
            prog_.procs[code_[pc + 1]].params.size() == static_cast<size_t>(code_[pc + 2]))
            code_[pc] = static_cast<int32_t>(Op::CallFixed);
        if (op == Op::Return && proc_ && FixedFrame(static_cast<int32_t>(proc_ - prog_.procs.data())))
            code_[pc] = static_cast<int32_t>(Op::ReturnFixed);
        if ((op == Op::Load || op == Op::Store || op == Op::ForNext) && VarType(pc + 1) == VT::Long)
            code_[pc] = static_cast<int32_t>(op == Op::Load ? Op::LLoad : op == Op::Store ? Op::LStore
                                             : StepsByOne(pc) ? Op::LForNext1 : Op::LForNext);
        if ((op == Op::StoreElem || op == Op::LoadElem) && code_[pc + 3] == 1 && ElementType(code_[pc + 1], code_[pc + 2]) == VT::Long)
            code_[pc] = static_cast<int32_t>(op == Op::StoreElem ? Op::LStoreElem1 : Op::LLoadElem1);
        // An Integer constant as the last argument of a Long parameter: pushed as the Long it
        // becomes there, so the call passes it as it is.
        if (op == Op::PushInt && Inside(pc + 2, pc) && At(pc + 2) == Op::Call) {
            const int32_t proc = code_[pc + 3], argc = code_[pc + 4];
            if (proc >= 0 && static_cast<size_t>(proc) < prog_.procs.size() && argc >= 1 &&
                prog_.procs[proc].params.size() == static_cast<size_t>(argc)) {
                const Param& prm = prog_.procs[proc].params[argc - 1];
                if (prm.type == VT::Long && !prm.isArray && !prm.paramArray) code_[pc] = static_cast<int32_t>(Op::PushLng);
            }
        }
    }

    // Whether the loop of the ForNext at pc steps by a constant 1: its ForInit (just before
    // the body) follows the store of a constant 1 into the step's temporary, which is the
    // loop's own (a For statement's temporaries are its alone, written only there).
    bool StepsByOne(size_t pc) const {
        const std::vector<int32_t>& c = prog_.code;
        const int32_t temp = c[pc + 3];
        const int64_t init = static_cast<int64_t>(c[pc + 4]) - 1 - Operands(Op::ForInit), store = init - 3, push = store - 2;
        if (push < 0 || static_cast<size_t>(init) >= pc) return false;
        auto startOf = [&](int64_t at, Op op) { return start_[at] && static_cast<Op>(c[at]) == op; };
        return startOf(init, Op::ForInit) && c[init + 1] == c[pc + 1] && c[init + 2] == c[pc + 2] && c[init + 3] == temp &&
               startOf(store, Op::Store) && c[store + 1] == 0 && c[store + 2] == temp + 1 && !target_[store] && !target_[init] &&
               (startOf(push, Op::PushInt) || startOf(push, Op::PushLng)) && c[push + 1] == 1;
    }

    // For the operator at pc with the Store at storeAt: where its left operand was pushed by
    // a Long Load (left as LLoad) of the very variable stored into, with nothing between
    // that Load and the operator that could change the variable or be jumped to (loads,
    // constants, arithmetic, elements read); -1 otherwise. The variable is then read when
    // the operator runs, which is the same value.
    int64_t Accumulated(size_t pc, size_t storeAt) const {
        const int64_t load = TopFrom(1);
        if (load < 0 || At(static_cast<size_t>(load)) != Op::LLoad) return -1;
        const std::vector<int32_t>& c = prog_.code;
        if (c[load + 1] != c[storeAt + 1] || c[load + 2] != c[storeAt + 2]) return -1;
        for (size_t k = static_cast<size_t>(load) + 3; k < pc; k += 1 + Info(static_cast<Op>(c[k])).operands) {
            const Op op = static_cast<Op>(c[k]);
            const bool pure = op == Op::Load || IsPushConstant(op) || op == Op::LoadElem || (OperatorRow(op) >= 0);
            if (!pure || target_[k] || prog_.stmt[k]) return -1;
        }
        return target_[pc] ? -1 : load;
    }

    // Whether the reference the run begun at `first` leaves on the stack, just before `from`,
    // is taken by the StoreRef of the same statement, after only instructions that push
    // values (constants, variables, elements, fields, operators, pure built-ins): no call,
    // no jump, nothing that could move or free the cell it points at, nothing that reads the
    // reference itself.
    bool StoredAtOnce(size_t from, size_t first) const {
        int depth = 1;  // the reference and the cells above it
        for (size_t k = from; Inside(k, first); k += Length(k)) {
            const Op op = At(k);
            const int32_t* o = &code_[k + 1];
            int pops = 0;
            if (op == Op::StoreRef) return depth == 2;
            if ((op >= Op::Add && op <= Op::Imp) || op == Op::CmpText || op == Op::Like) pops = 2;
            else if (op == Op::GetField || op == Op::Neg || op == Op::Not) pops = 1;
            else if (op == Op::LoadElem) pops = o[2];
            else if (op == Op::CallBuiltin && PureBuiltin(o[0])) pops = o[1];
            else if (op != Op::PushConst && op != Op::PushInt && op != Op::PushLng && op != Op::Load) return false;
            if (depth - pops < 1) return false;
            depth += 1 - pops;
        }
        return false;
    }

    Op At(size_t pc) const { return static_cast<Op>(code_[pc]); }
    int Length(size_t pc) const { return 1 + Info(At(pc)).operands; }

    // Marks instruction starts and jump targets; false when the code is not well formed.
    bool Scan() {
        const size_t n = code_.size();
        if (prog_.lines.size() < n || prog_.stmt.size() < n) return false;
        start_.assign(n + 1, 0);
        target_.assign(n + 1, 0);
        auto mark = [&](int32_t t) {
            if (t >= 0 && static_cast<size_t>(t) <= n) target_[t] = 1;
        };
        for (size_t pc = 0; pc < n;) {
            int raw = code_[pc];
            if (raw < 0 || raw >= static_cast<int>(kFirstFused)) return false;
            int len = Length(pc);
            if (pc + len > n) return false;
            start_[pc] = 1;
            if (Info(At(pc)).jump >= 0) mark(code_[JumpWord(At(pc), static_cast<int>(pc))]);
            pc += len;
        }
        for (const Proc& p : prog_.procs) mark(p.entry);
        return true;
    }

    // An instruction that may sit inside a run begun at `first`: nothing jumps to it, no
    // statement starts there, and an error there reports the same line.
    bool Inside(size_t pc, size_t first) const {
        return pc < code_.size() && start_[pc] && !target_[pc] && !prog_.stmt[pc] && prog_.lines[pc] == prog_.lines[first];
    }

    // Writes the fused instruction of the run at pc, if there is one; answers its length.
    int Fuse(size_t pc) {
        const Op op0 = At(pc);
        auto operatorAt = [&](size_t k) { return Inside(k, pc) ? OperatorRow(At(k)) : -1; };
        auto elementAt = [&](size_t k, Op op) { return Inside(k, pc) && At(k) == op && code_[k + 3] == 1; };
        // The variables of a VK or VV run (and the Store after it) decide its typed form.
        auto width = [&](Form form, size_t storeAt, bool compare) {
            if (form == kVK) return storeAt ? Width({pc + 1, storeAt + 1}, pc + 3, compare) : Width({pc + 1}, pc + 3, compare);
            if (form == kVV) return storeAt ? Width({pc + 1, pc + 4, storeAt + 1}, 0, compare) : Width({pc + 1, pc + 4}, 0, compare);
            return -1;
        };
        // A run with the stack's top among its operands is Long when the stack model and its
        // variables (with the Store's) say so.
        auto stackLong = [&](Form form, size_t storeAt) {
            if (form == kSS && (TopType(0) != VT::Long || TopType(1) != VT::Long)) return false;
            if (form != kSS && TopType(0) != VT::Long) return false;
            if (form == kSV && VarType(pc + 1) != VT::Long) return false;
            return !storeAt || VarType(storeAt + 1) == VT::Long;
        };
        // A run with the stack's top among its operands is Double when the stack model says
        // the top (both tops for SS) is, its variable and the Store's are declared Double, and
        // the operator has a Double form. Its column in the Double tables, or -1.
        auto stackDouble = [&](int row, Form form, size_t storeAt) -> int {
            if (DoubleRow(row) < 0 || form < kSK) return -1;
            if (TopType(0) != VT::Double || (form == kSS && TopType(1) != VT::Double)) return -1;
            if (form == kSV && VarType(pc + 1) != VT::Double) return -1;
            if (storeAt && VarType(storeAt + 1) != VT::Double) return -1;
            return form == kSK ? (At(pc) == Op::PushConst ? kDC : kDK) : form == kSV ? kDV : kDS;
        };
        // The operator at opAt ends the run, or takes the jump or the Store after it.
        auto write = [&](int row, Form form, size_t opAt) {
            const size_t next = opAt + 1;
            if (row >= 5 && Inside(next, pc) && IsCondJump(At(next))) {
                const int w = width(form, 0, true);
                Op fused = kJump[row - 5][form];
                if (w == 2) fused = kDoubleJump[row - 5][form];
                else if (w == 0 || w == 1) fused = kTypedJump[w][row - 5][form];
                if (form >= kSK && stackLong(form, 0)) fused = kStackJump[row - 5][form - kSK];
                const int d = stackDouble(row, form, 0);
                if (d >= 0) fused = kDoubleStackJump[row - 5][d];
                else if (form == kSS && TopType(0) == VT::String && TopType(1) == VT::String) fused = kTextStackJump[row - 5];
                else if (At(pc) == Op::PushConst) return 0;  // only the Double forms read the constant table
                code_[pc] = static_cast<int32_t>(fused);
                return static_cast<int>(next + 2 - pc);
            }
            if (row < 5 && Inside(next, pc) && At(next) == Op::Store) {
                if (form == kSS && (row == 0 || row == 2) && stackLong(form, next)) {
                    const int64_t load = Accumulated(pc, next);
                    if (load >= 0) {  // v = v + x, v = v * x: the Load of v skipped, the form reads v itself
                        code_[load] = static_cast<int32_t>(Op::LSkipLoad);
                        code_[pc] = static_cast<int32_t>(row == 0 ? Op::LAccAdd : Op::LAccMul);
                        return static_cast<int>(next + 3 - pc);
                    }
                }
                const int w = width(form, next, false);
                Op fused = kStore[row][form];
                if (w == 2 && DoubleRow(row) >= 0) fused = kDoubleStore[DoubleRow(row)][form];
                else if (w == 0 || w == 1) fused = kTypedStore[w][row][form];
                if (form >= kSK && stackLong(form, next)) fused = kStackStore[row][form - kSK];
                const int d = stackDouble(row, form, next);
                if (d >= 0) fused = kDoubleStackStore[DoubleRow(row)][d];
                else if (At(pc) == Op::PushConst) return 0;
                code_[pc] = static_cast<int32_t>(fused);
                return static_cast<int>(next + 3 - pc);
            }
            if (const int d = stackDouble(row, form, 0); d >= 0) {
                code_[pc] = static_cast<int32_t>(kDoubleStackArith[DoubleRow(row)][d]);
                return static_cast<int>(next - pc);
            }
            if (At(pc) == Op::PushConst) return 0;
            if (form >= kSK && stackLong(form, 0)) {
                code_[pc] = static_cast<int32_t>(kStackArith[row][form - kSK]);
                return static_cast<int>(next - pc);
            }
            if (form == kSS) return 0;  // a lone operator is an instruction already
            const int w = form <= kVV ? width(form, 0, row >= 5) : -1;
            Op fused = kArith[row][form];
            if (w == 2 && DoubleRow(row) >= 0) fused = kDoubleArith[DoubleRow(row)][form];
            else if (w == 0 || w == 1) fused = kTypedArith[w][row][form];
            code_[pc] = static_cast<int32_t>(fused);
            return static_cast<int>(next - pc);
        };
        auto fuseAs = [&](Op op, int length) {
            code_[pc] = static_cast<int32_t>(op);
            return length;
        };
        if (op0 == Op::Load) {
            const size_t k1 = pc + 3;
            if (!Inside(k1, pc)) return 0;
            const Op op1 = At(k1);
            const bool longVar = VarType(pc + 1) == VT::Long;
            const bool intVar = longVar || VarType(pc + 1) == VT::Integer;
            // The element forms are typed for arrays declared of Long (elements unboxed).
            auto longArray = [&](size_t elemAt) { return ElementType(code_[elemAt + 1], code_[elemAt + 2]) == VT::Long; };
            if (IsPushConstant(op1)) {
                const size_t k2 = k1 + 2;
                if (Inside(k2, pc) && At(k2) == Op::Add && elementAt(k2 + 1, Op::LoadElem))
                    return fuseAs(longVar && longArray(k2 + 1) ? Op::LVKAdd_LoadElem1 : Op::VKAdd_LoadElem1, 10);
                if (elementAt(k2, Op::StoreElem)) return fuseAs(intVar && longArray(k2) ? Op::LVK_StoreElem1 : Op::VK_StoreElem1, 9);
                int row = operatorAt(k2);
                return row >= 0 ? write(row, kVK, k2) : 0;
            }
            if (op1 == Op::Store && longVar && VarType(k1 + 1) == VT::Long) return fuseAs(Op::LVS, 6);
            // a variable compared with a String constant, the answer only tested
            if (op1 == Op::PushConst && code_[k1 + 1] >= 0 && static_cast<size_t>(code_[k1 + 1]) < prog_.consts.size() &&
                prog_.consts[code_[k1 + 1]].t == VT::String) {
                const int row = operatorAt(k1 + 2);
                if (row >= 5 && Inside(k1 + 3, pc) && IsCondJump(At(k1 + 3))) return fuseAs(kTextVarJump[row - 5], 8);
            }
            if (op1 == Op::Load) {
                int row = operatorAt(k1 + 3);
                return row >= 0 ? write(row, kVV, k1 + 3) : 0;
            }
            if (elementAt(k1, Op::LoadElem) && ElementRecord(code_[k1 + 1], code_[k1 + 2]) >= 0 && Inside(k1 + 4, pc) &&
                At(k1 + 4) == Op::GetField) {  // a field of an element of an array of records (a field of that)
                if (Inside(k1 + 6, pc) && At(k1 + 6) == Op::GetField) return fuseAs(Op::V_ElemField2, 11);
                return fuseAs(Op::V_ElemField, 9);
            }
            if (elementAt(k1, Op::RefElem) && ElementRecord(code_[k1 + 1], code_[k1 + 2]) >= 0 && Inside(k1 + 4, pc) &&
                At(k1 + 4) == Op::FieldRef) {  // a field of an element of an array of records, stored into
                const size_t k2 = k1 + 6;
                if (Inside(k2, pc) && At(k2) == Op::FieldRef && StoredAtOnce(k2 + 2, pc)) return fuseAs(Op::V_ElemFieldRef2, 11);
                if (StoredAtOnce(k2, pc)) return fuseAs(Op::V_ElemFieldRef, 9);
            }
            if (elementAt(k1, Op::LoadElem)) return fuseAs(intVar && longArray(k1) ? Op::LV_LoadElem1 : Op::V_LoadElem1, 7);
            if (elementAt(k1, Op::StoreElem)) return fuseAs(longVar && longArray(k1) ? Op::LV_StoreElem1 : Op::V_StoreElem1, 7);
            int row = OperatorRow(op1);
            return row >= 0 ? write(row, kSV, k1) : 0;
        }
        if (IsPushConstant(op0)) {
            int row = operatorAt(pc + 2);
            return row >= 0 ? write(row, kSK, pc + 2) : 0;
        }
        // A Double of the constant table with the stack's top: only as a Double form.
        if (op0 == Op::PushConst && code_[pc + 1] >= 0 && static_cast<size_t>(code_[pc + 1]) < prog_.consts.size() &&
            prog_.consts[code_[pc + 1]].t == VT::Double) {
            int row = operatorAt(pc + 2);
            return row >= 0 ? write(row, kSK, pc + 2) : 0;
        }
        // And / Or of two conditions (Booleans, or Null from a Variant) that a jump tests.
        if ((op0 == Op::And || op0 == Op::Or) && TopType(0) == VT::Boolean && TopType(1) == VT::Boolean &&
            Inside(pc + 1, pc) && IsCondJump(At(pc + 1)))
            return fuseAs(op0 == Op::And ? Op::AndJ : Op::OrJ, 3);
        int row = OperatorRow(op0);
        return row >= 0 ? write(row, kSS, pc) : 0;
    }
};

}  // namespace

std::vector<int32_t> Quicken(const Program& prog) { return Quickener(prog).Run(); }

}  // namespace basic
