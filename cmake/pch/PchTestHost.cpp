// Host of the tests' precompiled header. It is an executable, so the header is
// compiled with the same position-independence flags as the tests that read it.
int main()
{
    return 0;
}
