#include "editor/platform/List_box_impl.h"

namespace Scintilla::Internal {

void List_box_impl::SetFont(const Font*)
{
}

void List_box_impl::Create(Window&, int, Point, int, bool, Technology)
{
}

void List_box_impl::SetAverageCharWidth(int)
{
}

void List_box_impl::SetVisibleRows(int rows)
{
    visible_rows = rows;
}

int List_box_impl::GetVisibleRows() const
{
    return visible_rows;
}

PRectangle List_box_impl::GetDesiredRect()
{
    return PRectangle(0, 0, 0, 0);
}

int List_box_impl::CaretFromEdge()
{
    return 0;
}

void List_box_impl::Clear() noexcept
{
}

void List_box_impl::Append(char*, int)
{
}

int List_box_impl::Length()
{
    return 0;
}

void List_box_impl::Select(int)
{
}

int List_box_impl::GetSelection()
{
    return -1;
}

int List_box_impl::Find(const char*)
{
    return -1;
}

std::string List_box_impl::GetValue(int)
{
    return {};
}

void List_box_impl::RegisterImage(int, const char*)
{
}

void List_box_impl::RegisterRGBAImage(int, int, int, const unsigned char*)
{
}

void List_box_impl::ClearRegisteredImages()
{
}

void List_box_impl::SetDelegate(IListBoxDelegate* lbDelegate)
{
    delegate = lbDelegate;
}

void List_box_impl::SetList(const char*, char, char)
{
}

void List_box_impl::SetOptions(ListOptions options_)
{
    options = options_;
}

ListBox::ListBox() noexcept = default;

ListBox::~ListBox() noexcept = default;

std::unique_ptr<ListBox> ListBox::Allocate()
{
    return std::make_unique<List_box_impl>();
}

} // namespace Scintilla::Internal
