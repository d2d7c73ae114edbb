/*
 * Lines holding words the viewer's reader does not interpret, where the
 * machine will move differently from the drawing:
 *   - an R word on an arc line (the reader takes the centre from I, J, K),
 *   - a lower-case G or axis word ("g1 x10"),
 *   - an address followed by white space before its value ("X 10"),
 *   - a block-skip slash at the start of the line,
 *   - a comment in parentheses followed by more words ("(rough) G01 X5"):
 *     the reader ends the line at the comment.
 * Words after ';' are a comment to the machine as well and are not looked at.
 */
#include "NcCheckSupport.h"

static int IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
static int IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
static int StartsNumber(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-'; }

/* The addresses that change the drawing. */
static int IsDrawnAddress(char upper) { return upper != '\0' && strchr("GXYZIJKF", upper) != NULL; }

static char Upper(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c; }

static int HasUnreadWord(const char* text, int isArc) {
  const char* p = text;
  int afterComment = 0;
  while (IsBlank(*p)) ++p;
  if (*p == '/') return 1;
  for (; *p && *p != ';'; ++p) {
    if (*p == '(') {
      const char* close = strchr(p, ')');
      if (!close) return 0; /* the rest of the line is a comment */
      p = close;
      afterComment = 1;
      continue;
    }
    if (!IsLetter(*p)) continue;
    {
      const char letter = *p, upper = Upper(letter);
      const char* value = p + 1;
      const int spaced = IsBlank(*value);
      while (IsBlank(*value)) ++value;
      if (!StartsNumber(*value)) continue;
      if (afterComment && IsDrawnAddress(upper)) return 1;
      if (isArc && upper == 'R') return 1;
      if (IsDrawnAddress(upper) && (letter != upper || spaced)) return 1;
    }
  }
  return 0;
}

static int HoldsUnreadWords(const NcCodePtrArray* array, size_t i, double unused) {
  const NcCode* code = array->codesBegin[i];
  const int motion = code->modalFlags & NC_MODAL_MOTION_MASK;
  (void)unused;
  return HasUnreadWord(code->text, motion == NC_MODAL_G02 || motion == NC_MODAL_G03);
}

int GetPluginInfo(HGLOBAL* name, HGLOBAL* description, double* referenceValue) {
  return NcCheckPluginInfo(name, description, referenceValue, "解釈外ワード", "", 0.0);
}

int CheckNcCode(const void* ncCodes, uint32_t* hitCount, HGLOBAL* hits, double referenceValue) {
  return NcCheckEveryElement(ncCodes, hitCount, hits, referenceValue, HoldsUnreadWords);
}
