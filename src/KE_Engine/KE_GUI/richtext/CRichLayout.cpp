#include "KE_GUI/richtext/CRichLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "KE_GUI/richtext/CBtn.h"
#include "KE_GUI/richtext/CClickedIcon.h"
#include "KE_GUI/richtext/CIcon.h"
#include "KE_GUI/richtext/CText.h"
#include "KE_GUI/richtext/IRichTextMetrics.h"
#include "platform/debug.h"

namespace OrbGui {

namespace {

bool IsSpace(const char* p, int nBytes) {
  if (nBytes == 1) return p[0] == ' ';
  // The full-width space of GBK.
  return static_cast<unsigned char>(p[0]) == 0xA1 && static_cast<unsigned char>(p[1]) == 0xA1;
}

// Punctuation that closes what stands before it and so never starts a line
// in Chinese typesetting (GBK, full width, and its ASCII kin).
bool IsClosingPunctuation(const char* p, int nBytes) {
  if (nBytes == 1) return std::strchr(",.!?;:)]}", p[0]) != nullptr && p[0] != 0;
  static const char kFullWidth[] = "，。！？；：、）」』》〉”’…";
  for (size_t i = 0; i + 1 < sizeof(kFullWidth) - 1; i += 2)
    if (kFullWidth[i] == p[0] && kFullWidth[i + 1] == p[1]) return true;
  return false;
}

}  // namespace

void CRichLayout::Reset() {
  m_Lines.clear();
  m_uAtomCount = 0;
  m_nIndent = 0;
  m_nPenX = 0;
  m_nMaxWidth = 0;
}

int CRichLayout::MeasureChar(const char* pChar, int nBytes) const {
  // A space keeps its nominal width: the face's empty bitmap has none.
  if (m_pMetrics && !IsSpace(pChar, nBytes)) {
    const int nWidth = m_pMetrics->GetGlyphWidth(pChar, nBytes);
    if (nWidth >= 0) return nWidth;
  }
  return nBytes == 1 ? m_nFontSize / 2 : m_nFontSize;
}

SRichLine& CRichLayout::CurrentLine() {
  if (m_Lines.empty()) {
    m_Lines.emplace_back();
    m_nPenX = m_nIndent;
  }
  return m_Lines.back();
}

void CRichLayout::WrapFor(int nWidth) {
  CurrentLine();
  // A character wider than the whole line still goes on a line of its own.
  if (m_nPenX + nWidth > m_nLineWidth && m_nPenX > m_nIndent) NewLine();
}

CAtom* CRichLayout::PlaceAtom(std::unique_ptr<CAtom> pAtom, int nWidth, int nHeight) {
  SRichLine& line = CurrentLine();
  pAtom->m_nX = m_nPenX;
  pAtom->m_nWidth = nWidth;
  pAtom->m_nHeight = nHeight;
  m_nPenX += nWidth;
  line.nWidth = m_nPenX;
  m_nMaxWidth = std::max(m_nMaxWidth, m_nPenX);
  line.atoms.push_back(std::move(pAtom));
  ++m_uAtomCount;
  return line.atoms.back().get();
}

void CRichLayout::AddChar(const char* pChar, int nBytes, const SRichStyle& style,
                          const std::shared_ptr<const SRichLinkRecord>& pLink, bool bNewAtom) {
  const int nWidth = MeasureChar(pChar, nBytes);
  if (m_bHangingPunctuation && IsClosingPunctuation(pChar, nBytes))
    CurrentLine();
  else
    WrapFor(nWidth);
  SRichLine& line = m_Lines.back();
  CAtom* pLast = line.atoms.empty() ? nullptr : line.atoms.back().get();
  const ERichAtomKind eKind = pLink ? RAK_Button : RAK_Text;
  if (!bNewAtom && pLast && pLast->GetKind() == eKind && pLast->GetLinkPtr() == pLink &&
      pLast->GetStyle() == style && pLast->m_nX + pLast->m_nWidth == m_nPenX) {
    pLast->AppendText(pChar, nBytes);
    pLast->m_nWidth += nWidth;
    m_nPenX += nWidth;
    line.nWidth = m_nPenX;
    m_nMaxWidth = std::max(m_nMaxWidth, m_nPenX);
    return;
  }
  std::unique_ptr<CAtom> pAtom;
  if (pLink)
    pAtom = std::make_unique<CBtn>(style, pLink);
  else
    pAtom = std::make_unique<CText>(style);
  pAtom->AppendText(pChar, nBytes);
  PlaceAtom(std::move(pAtom), nWidth, GetRowHeight());
}

void CRichLayout::AddIcon(int nIcon, const SRichStyle& style) {
  int nWidth = 0;
  int nHeight = 0;
  const bool bPicture = m_pMetrics && m_pMetrics->GetIconSize(nIcon, nWidth, nHeight);
  if (!bPicture) nWidth = nHeight = 0;
  if (nWidth > 0) WrapFor(nWidth);
  auto pIcon = std::make_unique<CIcon>(style, nIcon);
  pIcon->SetHasPicture(bPicture);
  PlaceAtom(std::move(pIcon), std::max(nWidth, 0), std::max(nHeight, 0));
}

void CRichLayout::AddClickedIcon(int nIcon, const std::string& strText, const SRichStyle& style,
                                 const std::shared_ptr<const SRichLinkRecord>& pLink) {
  int nWidth = 0;
  int nHeight = 0;
  const bool bPicture = m_pMetrics && m_pMetrics->GetIconSize(nIcon, nWidth, nHeight);
  if (!bPicture) {
    // Shown as its text: measured the same way as any other text.
    nWidth = 0;
    for (size_t i = 0; i < strText.size();) {
      const int n = (static_cast<unsigned char>(strText[i]) >= 0x81 && i + 1 < strText.size()) ? 2 : 1;
      nWidth += MeasureChar(&strText[i], n);
      i += n;
    }
    nHeight = GetRowHeight();
  }
  nWidth = std::max(nWidth, 0);
  nHeight = std::max(nHeight, 0);
  WrapFor(nWidth);
  auto pIcon = std::make_unique<CClickedIcon>(style, nIcon, pLink);
  pIcon->SetHasPicture(bPicture);
  pIcon->AppendText(strText.data(), static_cast<int>(strText.size()));
  PlaceAtom(std::move(pIcon), nWidth, nHeight);
}

void CRichLayout::CloseLine(SRichLine& line) {
  int nHeight = 0;
  for (const auto& pAtom : line.atoms) nHeight = std::max(nHeight, pAtom->m_nHeight);
  // A line of zero-size icons only still takes a text row.
  line.nHeight = nHeight > 0 ? nHeight : GetRowHeight();
  // ModifyPosByLineYAlign: atoms of different heights share the line's bottom.
  for (auto& pAtom : line.atoms) pAtom->m_nY = line.nY + line.nHeight - pAtom->m_nHeight;
}

void CRichLayout::NewLine() {
  SRichLine& line = CurrentLine();
  CloseLine(line);
  const int nNextY = line.nY + line.nHeight;
  m_Lines.emplace_back();
  m_Lines.back().nY = nNextY;
  m_nPenX = m_nIndent;
  // Dropping lines while the text is still being read keeps the memory of a
  // huge text bounded; twice the limit keeps the cost of the moves linear.
  if (m_uAtomCount > 2 * m_uAtomLimit || m_Lines.size() > 2 * m_uAtomLimit)
    PopUpAtoms(m_uAtomLimit);
}

void CRichLayout::BreakToIndent() {
  if (CurrentLine().atoms.empty())
    m_nPenX = m_nIndent;
  else
    NewLine();
}

void CRichLayout::Finish() {
  if (!m_Lines.empty()) CloseLine(m_Lines.back());
  if (m_uAtomCount > m_uAtomLimit || m_Lines.size() > m_uAtomLimit) PopUpAtoms(m_uAtomLimit);
}

size_t CRichLayout::PopUpAtoms(size_t uLimit) {
  size_t uRemoved = 0;
  int nHeight = 0;
  // Empty lines count like atoms here, so a text of line breaks alone is
  // bounded too.
  while ((m_uAtomCount > uLimit || m_Lines.size() > uLimit) && m_Lines.size() > 1) {
    const SRichLine& top = m_Lines.front();
    nHeight += top.nHeight;
    uRemoved += top.atoms.size();
    m_uAtomCount -= top.atoms.size();
    m_Lines.pop_front();
  }
  if (uRemoved == 0 && nHeight == 0) return 0;
  for (SRichLine& line : m_Lines) {
    line.nY -= nHeight;
    for (auto& pAtom : line.atoms) pAtom->m_nY -= nHeight;
  }
  char szMessage[160];
  std::snprintf(szMessage, sizeof szMessage,
                "COrbRichText::PopUpAtoms RichAtom个数越界，清理完成[h=%d clrCount=%d]\n", nHeight,
                static_cast<int>(uRemoved));
  platform::DebugOutput(szMessage);
  return uRemoved;
}

int CRichLayout::GetTextHeight() const {
  if (m_Lines.empty()) return 0;
  const SRichLine& last = m_Lines.back();
  // The line being filled has no height until it is closed.
  const int nLast = last.nHeight > 0 ? last.nHeight : (last.atoms.empty() ? 0 : GetRowHeight());
  return last.nY + nLast;
}

const CAtom* CRichLayout::HitTest(int x, int y) const {
  auto it = std::upper_bound(m_Lines.begin(), m_Lines.end(), y,
                             [](int v, const SRichLine& line) { return v < line.nY; });
  if (it == m_Lines.begin()) return nullptr;
  const SRichLine& line = *(it - 1);
  if (y >= line.nY + line.nHeight) return nullptr;
  for (const auto& pAtom : line.atoms) {
    if (x >= pAtom->m_nX && x < pAtom->m_nX + pAtom->m_nWidth && y >= pAtom->m_nY &&
        y < pAtom->m_nY + pAtom->m_nHeight)
      return pAtom.get();
  }
  return nullptr;
}

}  // namespace OrbGui
