namespace { namespace archive_file_test {} }
