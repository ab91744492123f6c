#pragma once

#include "editor/platform/Scintilla_platform.h"

namespace Scintilla::Internal {

// The core's completion list. Until its Qt Quick item exists it has no item,
// and every operation answers what it answers without one.
class List_box_impl : public ListBox {
public:
    List_box_impl() noexcept = default;
    ~List_box_impl() noexcept override = default;

    void SetFont(const Font* font) override;
    void Create(Window& parent, int ctrlID, Point location, int lineHeight_, bool unicodeMode_,
        Scintilla::Technology technology_) override;
    void SetAverageCharWidth(int width) override;
    void SetVisibleRows(int rows) override;
    int GetVisibleRows() const override;
    PRectangle GetDesiredRect() override;
    int CaretFromEdge() override;
    void Clear() noexcept override;
    void Append(char* s, int type = -1) override;
    int Length() override;
    void Select(int n) override;
    int GetSelection() override;
    int Find(const char* prefix) override;
    std::string GetValue(int n) override;
    void RegisterImage(int type, const char* xpm_data) override;
    void RegisterRGBAImage(int type, int width, int height, const unsigned char* pixelsImage) override;
    void ClearRegisteredImages() override;
    void SetDelegate(IListBoxDelegate* lbDelegate) override;
    void SetList(const char* list, char separator, char typesep) override;
    void SetOptions(ListOptions options_) override;

private:
    int visible_rows = 5;
    IListBoxDelegate* delegate = nullptr;
    ListOptions options;
};

} // namespace Scintilla::Internal
