namespace { namespace archive_fuzz_replay_test {} }
