namespace { namespace archive_tool_test {} }
